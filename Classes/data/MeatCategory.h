#pragma once
// A meat category with its display name and display order.
#include <cstdint>
#include <string>
#include <vector>

extern const std::string CATEGORY_TORVANEL;      // "torvanel"
extern const std::string CATEGORY_PROC;          // "proc"
extern const std::string CATEGORY_HEALTHY;       // "healthy"
extern const std::string CATEGORY_ODD;           // "odd"
extern const std::string CATEGORY_FANTASY;       // "fantasy"
extern const std::string CATEGORY_STEAK;         // "steak"
extern const std::string FILENAME_VITALITY;      // "p_tairyoku.png"
extern const std::string FILENAME_INTELLIGENCE;  // "p_chiryoku.png"
extern const std::string FILENAME_BEAUTY;        // "p_biyou.png"

class MeatCategory {
public:
    MeatCategory();
    explicit MeatCategory(const std::string& category);
    MeatCategory(const MeatCategory&) = default;
    MeatCategory& operator=(const MeatCategory&) = default;
    virtual ~MeatCategory();

    virtual std::string get_category() const { return _category; }
    virtual void set_category(std::string value) { _category = std::move(value); }
    virtual std::string get_name() const { return _name; }
    virtual void set_name(std::string value) { _name = std::move(value); }
    virtual int32_t get_sequence() const { return _sequence; }
    virtual void set_sequence(int32_t value) { _sequence = value; }

    void load();
    // The icons of the parameters the category's meats raise: vitality, intelligence, beauty.
    std::vector<std::string> getIconFilenames() const;

private:
    std::string _category;
    std::string _name;
    int32_t _sequence = 0;
};
