// The PDF object syntax as a PDF reader reads it (PDF Reference 3.1 and
// 3.2): tokens separated by white space and comments, literal strings with
// balanced parentheses and escapes, hexadecimal strings, names, numbers,
// indirect references "n g R", arrays and dictionaries. Only what the
// information dictionary, the catalog and the page tree need is kept; the
// rest is stepped over whole. Every read stays inside the text it is given.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <optional>

namespace pdfsyntax {

enum class TokenKind {
    End,           // nothing but white space and comments up to the end of the text
    Integer,       // "12", "+3", "-7"
    Real,          // "3.5", "-.25", "4."
    LiteralString, // "(...)" with its parentheses balanced
    HexString,     // "<...>"
    Name,          // "/..."
    Keyword,       // any other run of regular characters: true, false, null, R, obj, endobj...
    DictOpen,      // "<<"
    DictClose,     // ">>"
    ArrayOpen,     // "["
    ArrayClose,    // "]"
    Stray,         // a delimiter out of place: ")", ">", "{", "}"
    Unterminated,  // a string the text ends inside
};

struct Token {
    TokenKind kind = TokenKind::End;
    qsizetype from = 0; // the token's first byte
    qsizetype to = 0;   // just after its last byte
};

// Tokens of a text, from a position on.
class Tokenizer {
public:
    explicit Tokenizer(QByteArrayView text, qsizetype pos = 0);

    // The next token; white space and comments before it are skipped. At the
    // end of the text, End (and no move).
    Token next();
    // The next token without moving.
    Token peek();

    qsizetype pos() const { return pos_; }
    void seek(qsizetype pos) { pos_ = pos; }
    QByteArrayView text() const { return text_; }
    // The bytes of a token.
    QByteArrayView bytes(const Token& t) const { return text_.sliced(t.from, t.to - t.from); }

private:
    void skipWhiteSpaceAndComments();
    qsizetype endOfRegular(qsizetype p) const;
    qsizetype endOfLiteralString(qsizetype open) const;

    QByteArrayView text_;
    qsizetype pos_ = 0;
};

// One value as written.
struct Value {
    enum class Kind {
        None,          // no value: the text or the dictionary ended, or a string was cut
        LiteralString, // bytes: the contents between the parentheses, escapes as written
        HexString,     // bytes: the digits between the angle brackets
        Integer,       // bytes: the token; number: its value (saturated)
        Real,          // bytes: the token
        Reference,     // number and generation of "n g R"
        Name,          // bytes: the name without "/", "#xx" escapes decoded
        Keyword,       // bytes: the keyword (true, false, null, or one out of place)
        Other,         // an array, a dictionary, a stray delimiter: stepped over
    };
    Kind kind = Kind::None;
    QByteArray bytes;
    qint64 number = 0;
    qint64 generation = 0;

    bool isString() const { return kind == Kind::LiteralString || kind == Kind::HexString; }
};

// Reads the value at the tokenizer's position and moves past it. An array
// or a dictionary is stepped over whole, nested ones included. A ">>" or
// the end of the text is not taken (Kind::None).
Value readValue(Tokenizer& t);

// The entries of the dictionary the text holds, in the order written: the
// object's header ("n g obj") and anything else before "<<" is stepped over
// up to "endobj"; the entries run to the matching ">>", to a keyword where a
// key should be (the object ended unclosed) or to the end of the text. Text
// that holds entries without "<<" is read from its first name. A key that is
// not a name is stepped over as a value; a value cut by the end of the text
// is not given. `entry` gets each key (without "/", escapes decoded) and its
// value; it returns false to stop.
void readDictionary(QByteArrayView text, const std::function<bool(const QByteArray& key, const Value& value)>& entry);

// The value that the indirect object `number` holds, from its text that
// begins with the header "number generation obj"; nothing when the text
// begins otherwise (another object, a damaged offset) or holds no value.
std::optional<Value> readIndirectObject(QByteArrayView text, qint64 number);

// A number token's text as a 32-bit integer ("007" is 7, "+5" is 5);
// nothing for a real, another text, or a number out of range.
std::optional<qint64> integerOf(QByteArrayView token);

} // namespace pdfsyntax
