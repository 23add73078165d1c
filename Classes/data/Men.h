/*
 * Joins two sources in one object: MensSaveDao sets the code and the counts, MensDao the name, job
 * and description. Only the counts are written back, by save(), which the two add methods call
 * themselves. The plain setters change memory only.
 */
#pragma once
// A man to date: his profile (content row) and the battles won and lost against him
// (progress row).
#include <cstdint>
#include <string>

class Men {
public:
    static const std::string FILENAME_HEAD;  // "chr_boy"
    static const std::string SINGLE_DIR;     // "img/mens/"

    Men();
    // Runs both queries during construction, while the default constructor runs none.
    explicit Men(const std::string& code);
    Men(const Men&) = default;
    Men& operator=(const Men&) = default;
    virtual ~Men();

    virtual std::string get_code() const { return _code; }
    virtual void set_code(std::string value) { _code = std::move(value); }
    virtual std::string get_name() const { return _name; }
    virtual void set_name(std::string value) { _name = std::move(value); }
    virtual std::string get_job() const { return _job; }
    virtual void set_job(std::string value) { _job = std::move(value); }
    virtual std::string get_description() const { return _description; }
    virtual void set_description(std::string value) { _description = std::move(value); }
    virtual int64_t get_success_count() const { return _success_count; }
    virtual void set_success_count(int64_t value) { _success_count = value; }
    virtual int64_t get_fail_count() const { return _fail_count; }
    virtual void set_fail_count(int64_t value) { _fail_count = value; }

    // Needs the code set beforehand, since both lookups use it.
    void loadByCode();
    std::string getFileName() const;      // chr_boy<code>_1.png
    std::string getFileFullPath() const;  // the single picture's full path
    std::string getIconFileName() const;  // p_talkIcon_boy<code>.png
    bool hasSuccessed() const;
    bool hasFailed() const;
    void addSuccessCount(int32_t n);
    void addFailCount(int32_t n);
    // Text with real line breaks; get_description() returns it as stored.
    std::string getDescription() const;
    void save();

private:
    std::string _code;
    std::string _name;
    std::string _job;
    std::string _description;
    // Kept in 64 bits although the add methods take 32-bit steps.
    int64_t _success_count = 0;
    int64_t _fail_count = 0;
};
