-- The shop lists the categories by sequence, from 0. The shop tutorial sells the meat "004"
-- from the category at index 1 (proc).
INSERT INTO meat_category (category, name, sequence) VALUES
  ('torvanel', 'がっつり肉', 0),
  ('proc', '加工肉', 1),
  ('healthy', 'ヘルシー肉', 2),
  ('odd', '珍味', 3),
  ('fantasy', '幻の肉', 4),
  ('steak', 'ステーキ', 5);
