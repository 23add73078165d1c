INSERT INTO challenges (level, name, message_try, message_success, message_fail, price, success_fee_money, success_fee_power) VALUES
  (1, '商店街の精肉店', 'journey_001_try', 'journey_001_success', 'journey_001_fail', 0, 100, 5),
  (2, '高原の牧場', 'journey_002_try', 'journey_002_success', 'journey_002_fail', 500, 200, 10),
  (3, '港町の朝市', 'journey_003_try', 'journey_003_success', 'journey_003_fail', 1000, 400, 15),
  (4, '山奥の猟師小屋', 'journey_004_try', 'journey_004_success', 'journey_004_fail', 2000, 700, 20),
  (5, '幻の肉が眠る島', 'journey_005_try', 'journey_005_success', 'journey_005_fail', 4000, 1200, 30);
