// Keeps an engine area linkable before its first source lands.
