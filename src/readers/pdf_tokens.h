// The PDF object syntax as a PDF reader reads it (PDF Reference 3.1 and
// 3.2): tokens separated by white space and comments, literal strings with
// balanced parentheses and escapes, hexadecimal strings, names, numbers,
// indirect references "n g R", arrays and dictionaries. Only what the
// trailers, the information dictionary, the catalog and the page tree need
// is kept; the rest is stepped over whole. Every read stays inside the bytes
// it is given: a text in memory, or a stretch of a file seen through a
// window, so that an object is read where it lies and never copied whole.
#pragma once

#include "readers/byte_window.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <limits>
#include <optional>

namespace pdfsyntax {

// White space (PDF Reference 3.1.1, table 3.1).
constexpr bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}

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

// An indirect reference "number generation R".
struct ObjectRef {
    qint64 number = 0;
    qint64 generation = 0;
};

// Tokens of a text, from a position on.
class Tokenizer {
public:
    // Over a text in memory; a value's bytes are copied at most `cap` long,
    // as below.
    explicit Tokenizer(QByteArrayView text, qsizetype pos = 0,
                       qsizetype cap = std::numeric_limits<qsizetype>::max());
    // Over the bytes [pos, end) of a window (an end past the data: the end of
    // the data). A value's bytes are copied at most `cap` long: a longer
    // string is cut there (never inside an escape) and says so.
    Tokenizer(ByteWindow& bytes, qsizetype pos, qsizetype end,
              qsizetype cap = std::numeric_limits<qsizetype>::max());
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;

    // The next token; white space and comments before it are skipped. At the
    // end of the text, End (and no move).
    Token next();
    // The next token without moving.
    Token peek();

    qsizetype pos() const { return pos_; }
    void seek(qsizetype pos) { pos_ = pos; }
    // Back to a position and to what was known then of the cut.
    void restore(qsizetype pos, bool reachedCut)
    {
        pos_ = pos;
        reachedCut_ = reachedCut;
    }
    // Where the text ends: its end, or the end of the data when that comes first.
    qsizetype end() const { return direct_ ? end_ : std::min(end_, w_->size()); }
    // Whether a token ran into the end of the text while the data go on past
    // it (the text was cut there).
    bool reachedCut() const { return reachedCut_; }
    qsizetype cap() const { return cap_; }

    // The bytes [from, from + n), at most the cap.
    QByteArray copy(qsizetype from, qsizetype n);
    // A token's bytes, at most the cap.
    QByteArray bytes(const Token& t) { return copy(t.from, t.to - t.from); }
    // Whether a token is the keyword `word`.
    bool isKeyword(const Token& t, QByteArrayView word);
    // The byte at p, 0 outside the text.
    char at(qsizetype p) { return p < end() ? w_->at(p) : '\0'; }
    // Where a literal string whose contents start at `from` may be cut at
    // most `n` bytes in without splitting an escape.
    qsizetype literalCut(qsizetype from, qsizetype n);

private:
    void skipWhiteSpaceAndComments();
    qsizetype endOfRegular(qsizetype p);
    qsizetype endOfLiteralString(qsizetype open);
    // The byte at p, inside the text: read in place from a text in memory.
    char byteAt(qsizetype p) { return direct_ ? direct_[p] : w_->at(p); }

    std::optional<MemoryByteSource> ownSource_;
    std::optional<ByteWindow> ownWindow_;
    ByteWindow* w_ = nullptr;
    const char* direct_ = nullptr; // a text in memory
    qsizetype end_ = 0;
    qsizetype pos_ = 0;
    qsizetype cap_ = 0;
    bool reachedCut_ = false;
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
    bool cut = false; // a string longer than the tokenizer's cap: its first bytes only

    bool isString() const { return kind == Kind::LiteralString || kind == Kind::HexString; }
    ObjectRef reference() const { return {number, generation}; }
};

// Reads the value at the tokenizer's position and moves past it. An array
// or a dictionary is stepped over whole, nested ones included. A ">>" or
// the end of the text is not taken (Kind::None).
Value readValue(Tokenizer& t);

using DictionaryEntry = std::function<bool(const QByteArray& key, const Value& value)>;

// The entries of the dictionary the text holds, in the order written: the
// object's header ("n g obj") and anything else before "<<" is stepped over
// up to "endobj"; the entries run to the matching ">>", to a keyword where a
// key should be (the object ended unclosed) or to the end of the text. Text
// that holds entries without "<<" is read from its first name. A key that is
// not a name is stepped over as a value; a value cut by the end of the text
// is not given. `entry` gets each key (without "/", escapes decoded) and its
// value; it returns false to stop.
void readDictionary(QByteArrayView text, const DictionaryEntry& entry);
// The same from the tokenizer's position.
void readDictionary(Tokenizer& t, const DictionaryEntry& entry);

// The value that the indirect object `ref` holds, from its text that begins
// with the header "number generation obj"; nothing when the text begins
// otherwise (another object or generation, a damaged offset) or holds no
// value.
std::optional<Value> readIndirectObject(QByteArrayView text, ObjectRef ref);
// The same from the tokenizer's position.
std::optional<Value> readIndirectObject(Tokenizer& t, ObjectRef ref);

// A number token's text as a 32-bit integer ("007" is 7, "+5" is 5);
// nothing for a real, another text, or a number out of range.
std::optional<qint64> integerOf(QByteArrayView token);

} // namespace pdfsyntax
