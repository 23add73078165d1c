-- The player starts with 6 meats on the grill; each step adds one. The shop lists the steps
-- by sequence, from 0.
INSERT INTO meat_number (rank, number, price, sequence) VALUES
  (1, 7, 300, 0),
  (2, 8, 600, 1),
  (3, 9, 1000, 2),
  (4, 10, 1500, 3),
  (5, 11, 2000, 4),
  (6, 12, 3000, 5);
