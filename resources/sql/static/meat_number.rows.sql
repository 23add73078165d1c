-- The player starts with 6 meats on the grill; each step adds one.
INSERT INTO meat_number (rank, number, price, sequence) VALUES
  (1, 7, 300, 1),
  (2, 8, 600, 2),
  (3, 9, 1000, 3),
  (4, 10, 1500, 4),
  (5, 11, 2000, 5),
  (6, 12, 3000, 6);
