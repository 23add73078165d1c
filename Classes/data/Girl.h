#pragma once
// A girl the player raises: her content row (name, rank, ability thresholds, special
// evolution destinations) joined with her progress row (how often she was evolved into).
#include <cstdint>
#include <string>
#include <vector>

class Girl {
public:
    // Picture numbers: 1 standing, 2 second pose, 3 and 4 the two eating poses.
    enum ImageType : int32_t { STAND = 1, SECOND_POSE = 2, EATING_1 = 3, EATING_2 = 4 };

    static const std::string INITIAL_GIRL_CODE;  // "001"
    static const std::string FILENAME_HEAD;      // "chr_lady"
    static const std::string PLIST_DIR;          // "girls/"
    static const std::string SINGLE_DIR;         // "img/girl_single/"

    Girl();
    explicit Girl(const std::string& code);
    Girl(const Girl&) = default;
    Girl& operator=(const Girl&) = default;
    virtual ~Girl();

    virtual std::string get_code() const { return _code; }
    virtual void set_code(std::string value) { _code = std::move(value); }
    virtual std::string get_name() const { return _name; }
    virtual void set_name(std::string value) { _name = std::move(value); }
    virtual std::string get_description() const { return _description; }
    virtual void set_description(std::string value) { _description = std::move(value); }
    virtual int32_t get_rank() const { return _rank; }
    virtual void set_rank(int32_t value) { _rank = value; }
    virtual int64_t get_vitality() const { return _vitality; }
    virtual void set_vitality(int64_t value) { _vitality = value; }
    virtual int64_t get_intelligence() const { return _intelligence; }
    virtual void set_intelligence(int64_t value) { _intelligence = value; }
    virtual int64_t get_beauty() const { return _beauty; }
    virtual void set_beauty(int64_t value) { _beauty = value; }
    virtual std::string get_evolve_destination() const { return _evolve_destination; }
    virtual void set_evolve_destination(std::string value) { _evolve_destination = std::move(value); }
    virtual int64_t get_evolution_count() const { return _evolution_count; }
    virtual void set_evolution_count(int64_t value) { _evolution_count = value; }

    // Her save row, then her content row; a missing row leaves its fields as they were.
    void load(const std::string& code);
    void save();
    void addEvolutionCount(const int& n);
    bool hasEvolved() const;
    std::string getEvolutionCountText() const;

    std::string getFileName(ImageType type) const;      // chr_lady<code>_<type>.png
    std::string getFileFullPath(ImageType type) const;  // the single picture's full path
    std::string getSpriteFrameFileName() const;         // girls/chr_lady<code>.plist
    void loadSpriteFrame() const;
    void removeSpriteFrame();
    std::string getNamePlateFileName() const;  // p_ladyname<code>.png
    std::string getDescription() const;
    // The destination codes split at "_" (runs of "_" count as one); none when empty.
    std::vector<std::string> getEvolveDestinations() const;

private:
    std::string _code;
    std::string _name;
    std::string _description;
    int32_t _rank = 0;
    int64_t _vitality = 0;
    int64_t _intelligence = 0;
    int64_t _beauty = 0;
    std::string _evolve_destination;
    int64_t _evolution_count = 0;
};
