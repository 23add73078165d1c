#pragma once
// One text of the content database, looked up by its key.
#include <string>
#include <utility>

class Text {
public:
    Text() = default;
    explicit Text(const std::string& code);
    virtual ~Text() = default;
    Text(const Text&) = default;
    Text& operator=(const Text&) = default;

    virtual std::string get_code() const { return _code; }
    virtual void set_code(std::string value) { _code = std::move(value); }
    virtual std::string get_collective() const { return _collective; }
    virtual void set_collective(std::string value) { _collective = std::move(value); }
    virtual int get_sequence() const { return _sequence; }
    virtual void set_sequence(int value) { _sequence = value; }
    virtual std::string get_sentence() const { return _sentence; }
    virtual void set_sentence(std::string value) { _sentence = std::move(value); }

    // The row of the key; a key the table lacks leaves the text as it was.
    void load(const std::string& code);

private:
    std::string _code;
    std::string _collective;
    int _sequence = 0;
    std::string _sentence;
};
