/*
 * Holds one picture record of a stage: plain stored fields with getters and setters, plus two
 * methods that derive display values from them.
 */
#pragma once
// A story picture won on a stage.
#include <cstdint>
#include <string>

class StageImage {
public:
    // Prefixed to the file name as plain text, so the trailing slash is required.
    static const std::string SINGLE_DIR;  // "img/success/"

    StageImage();
    StageImage(const StageImage&) = default;
    StageImage& operator=(const StageImage&) = default;
    virtual ~StageImage();

    virtual std::string get_stage_code() const { return _stage_code; }
    virtual void set_stage_code(std::string value) { _stage_code = std::move(value); }
    virtual int32_t get_success_number() const { return _success_number; }
    virtual void set_success_number(int32_t value) { _success_number = value; }
    virtual int32_t get_sequence() const { return _sequence; }
    virtual void set_sequence(int32_t value) { _sequence = value; }
    virtual std::string get_file_name() const { return _file_name; }
    virtual void set_file_name(std::string value) { _file_name = std::move(value); }
    virtual std::string get_title() const { return _title; }
    virtual void set_title(std::string value) { _title = std::move(value); }
    // Gives the text exactly as stored, with its newline marks unconverted; getDescription, which
    // differs only in spelling, gives the converted text.
    virtual std::string get_description() const { return _description; }
    virtual void set_description(std::string value) { _description = std::move(value); }

    std::string getDescription() const;
    // Resolved through the engine's file utilities at each call, so it follows later changes of
    // _file_name.
    std::string getFileFullPath() const;

private:
    std::string _stage_code;
    int32_t _success_number = 0;
    int32_t _sequence = 0;
    std::string _file_name;
    std::string _title;
    std::string _description;
};
