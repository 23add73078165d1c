/*
 * Keeps stored values apart from derived ones: the get_ methods return fields as they are, while
 * names such as getName and getCorrectedVitality build a text or a gain from them. The set_
 * methods change memory alone; unlock, addPreyCount and save also pass the object to the save DAO.
 * Call roasted or burnt before asking for the corrected gains, because these depend on the cook
 * state at that moment.
 */
#pragma once
// A meat kind: its content row (name, category, rank, gains, price) joined with its progress
// row (unlocked, eaten count). The cook state lives only in memory; a loaded meat is raw.
#include <cstdint>
#include <string>

class Meat {
public:
    static const std::string FILENAME_HEAD;    // "niku_"
    static const std::string FILENAME_UNLOCK;  // "unlock"
    static const std::string FILENUM_UNLOCK;   // "_2"
    static const double EFFICIENCY_BASE;       // 1.0
    static const double EFFICIENCY_ROASTED;    // 1.0, added for a roasted meat

    Meat();
    // Looks up both rows at once, so the object is filled in when the constructor returns.
    explicit Meat(const std::string& code);
    Meat(const std::string& category, const int32_t& rank);
    Meat(const Meat&) = default;
    Meat& operator=(const Meat&) = default;
    virtual ~Meat();

    virtual std::string get_code() const { return _code; }
    virtual void set_code(std::string value) { _code = std::move(value); }
    // The bare name; getName puts Japanese quotation marks around it.
    virtual std::string get_name() const { return _name; }
    virtual void set_name(std::string value) { _name = std::move(value); }
    // Still holds the "/" marks that getDescription turns into line breaks.
    virtual std::string get_description() const { return _description; }
    virtual void set_description(std::string value) { _description = std::move(value); }
    virtual std::string get_category() const { return _category; }
    virtual void set_category(std::string value) { _category = std::move(value); }
    virtual int32_t get_rank() const { return _rank; }
    virtual void set_rank(int32_t value) { _rank = value; }
    virtual int64_t get_vitality() const { return _vitality; }
    virtual void set_vitality(int64_t value) { _vitality = value; }
    virtual int64_t get_intelligence() const { return _intelligence; }
    virtual void set_intelligence(int64_t value) { _intelligence = value; }
    virtual int64_t get_beauty() const { return _beauty; }
    virtual void set_beauty(int64_t value) { _beauty = value; }
    virtual int32_t get_price() const { return _price; }
    virtual void set_price(int32_t value) { _price = value; }
    virtual int32_t get_power() const { return _power; }
    virtual void set_power(int32_t value) { _power = value; }
    virtual int32_t get_enable() const { return _enable; }
    virtual void set_enable(int32_t value) { _enable = value; }
    virtual int64_t get_prey_count() const { return _prey_count; }
    virtual void set_prey_count(int64_t value) { _prey_count = value; }
    virtual int64_t get_fail_count() const { return _fail_count; }
    virtual void set_fail_count(int64_t value) { _fail_count = value; }

    void loadByCode();
    void loadByCategoryAndRank();
    // Goes by the present code, also for a meat first found by category and rank.
    void reload();
    void unlock();
    // Adds to this object's own count; another object of the same meat keeps its old number until
    // it is reloaded.
    void addPreyCount(int32_t n);
    void save();

    void roasted() { _cook_state = 1; }
    // Replaces the roasted state, so the bonus is lost and the ability gains turn negative.
    // Neither of these two methods leads back to raw.
    void burnt() { _cook_state = 2; }

    // 1 raw, 2 roasted, -1 burnt (all gains); burnt still gives its women power once.
    int64_t getEfficiencyAll() const;
    int64_t getEfficiencyByWomenPower() const;
    int64_t getCorrectedVitality() const;
    int64_t getCorrectedIntelligence() const;
    int64_t getCorrectedBeauty() const;
    // The 32-bit power is multiplied in 64 bits, since the efficiency is an int64_t.
    int64_t getCorrectedPower() const;

    std::string getObjectFileName() const;  // "niku_" + code + ".png"
    std::string getUnlockFileName() const;  // "niku_unlock" + code + "_2.png"
    std::string getName() const;            // 「name」
    std::string getDescription() const;     // "/" turned into line breaks
    std::string getPriceString() const;
    std::string getPreyCountString() const;

private:
    double baseEfficiency() const;

    std::string _code;
    std::string _name;
    std::string _description;
    std::string _category;
    int32_t _rank = 0;
    int64_t _vitality = 0;
    int64_t _intelligence = 0;
    int64_t _beauty = 0;
    int32_t _price = 0;
    int32_t _power = 0;
    // Becomes 1 in unlock().
    int32_t _enable = 0;
    int64_t _prey_count = 0;
    int64_t _fail_count = 0;
    // 0 raw, 1 roasted, 2 burnt; the efficiency methods compare with these numbers directly.
    int8_t _cook_state = 0;
};
