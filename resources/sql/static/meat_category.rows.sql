INSERT INTO meat_category (category, name, sequence) VALUES
  ('torvanel', 'がっつり肉', 1),
  ('proc', '加工肉', 2),
  ('healthy', 'ヘルシー肉', 3),
  ('odd', '珍味', 4),
  ('fantasy', '幻の肉', 5),
  ('steak', 'ステーキ', 6);
