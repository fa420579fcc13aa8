/*
 * Splits PDF object syntax into tokens and reads values, dictionaries and indirect objects from
 * them. A Tokenizer reads either straight from memory through direct_ or through a ByteWindow.
 * next() looks at the first byte after blanks to find each token's extent without copying
 * anything, and bytes are copied only on request, clipped to the cap. readValue is built on next()
 * and peek(): it reads ahead for "n g R" and rewinds with restore() when the text is not a
 * reference. readDictionary and readIndirectObject drive readValue, while reachedCut_ records
 * whether a token ran into a text end that lies before the end of the data.
 */
#include "readers/pdf_tokens.h"

#include <algorithm>

namespace pdfsyntax {

namespace {

// 2^31 - 1, the upper bound integerOf accepts.
constexpr qint64 kIntMax = 2147483647;

// Delimiters (PDF Reference 3.1.1): they end a run of regular characters.
bool isDelimiter(char c)
{
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Numbers (PDF Reference 3.2.2): an optional sign, digits with at most one
// period, at least one digit. `at` gives the n bytes of the token.
template <typename At>
TokenKind numberKindOf(At at, qsizetype n)
{
    // Examples: "-.5" is Real, "4." is Real, "+" has no digit and "1.2.3" has a second period, so
    // both are Keyword.
    qsizetype i = 0;
    if (i < n && (at(i) == '+' || at(i) == '-'))
        ++i;
    bool digits = false;
    bool period = false;
    for (; i < n; ++i) {
        const char c = at(i);
        if (isDigit(c)) {
            digits = true;
        } else if (c == '.' && !period) {
            period = true;
        } else {
            return TokenKind::Keyword;
        }
    }
    if (!digits)
        return TokenKind::Keyword;
    return period ? TokenKind::Real : TokenKind::Integer;
}

TokenKind numberKind(QByteArrayView s)
{
    return numberKindOf([s](qsizetype i) { return s[i]; }, s.size());
}

TokenKind numberKind(ByteWindow& w, qsizetype from, qsizetype to)
{
    // Offsets are relative to `from`, so the same scan serves a view and a window.
    return numberKindOf([&w, from](qsizetype i) { return w.at(from + i); }, to - from);
}

bool isOctal(char c) { return c >= '0' && c <= '7'; }

// A name's bytes without "/", "#xx" escapes decoded (PDF Reference 3.2.4).
QByteArray decodeName(QByteArrayView s)
{
    QByteArray out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A "#" counts as an escape only when two hex digits follow it, so "/A#20B" gives "A B",
        // while the "#" in "A#2" or "A#zz" is kept as written.
        if (s[i] == '#' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out.append(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
            i += 2;
        } else {
            out.append(s[i]);
        }
    }
    return out;
}

// An integer token's value, kept within +-2^62 so that it never overflows.
qint64 saturatedInteger(QByteArrayView s)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    constexpr qint64 kCap = qint64(1) << 62;
    qint64 v = 0;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        // Past this bound, v * 10 + 9 could exceed 2^62, so the value pins to kCap. A sign is
        // applied after, so a long negative number gives -2^62. Any byte that is not a digit ends
        // the scan.
        if (v > (kCap - 9) / 10) {
            v = kCap;
            break;
        }
        v = v * 10 + (s[i] - '0');
    }
    return negative ? -v : v;
}

} // namespace

Tokenizer::Tokenizer(QByteArrayView text, qsizetype pos, qsizetype cap)
{
    // For a text in memory, the tokenizer owns a source and a window over it, so w_ points into
    // this object itself.
    ownSource_.emplace(text);
    ownWindow_.emplace(*ownSource_, text.size());
    w_ = &*ownWindow_;
    // With direct_ set, byteAt, copy and endOfLiteralString read memory in place rather than
    // through the window.
    direct_ = text.data();
    end_ = text.size();
    cap_ = cap < 0 ? 0 : cap;
    // The start is clamped into [0, end].
    pos_ = pos < 0 ? 0 : (pos > end_ ? end_ : pos);
}

Tokenizer::Tokenizer(ByteWindow& bytes, qsizetype pos, qsizetype end, qsizetype cap)
    : w_(&bytes), end_(end < 0 ? 0 : end), cap_(cap < 0 ? 0 : cap)
{
    // end() here is the smaller of `end` and the window's size, so the start is clamped to the
    // data that exist.
    pos_ = pos < 0 ? 0 : (pos > this->end() ? this->end() : pos);
}

QByteArray Tokenizer::copy(qsizetype from, qsizetype n)
{
    // Clipped to the request, the cap and the text left. For example, from 10, n 50, cap 20 and
    // end 40 give 20.
    n = std::min({n, cap_, end() - from});
    if (direct_)
        return n > 0 && from >= 0 ? QByteArray(direct_ + from, n) : QByteArray();
    return w_->copy(from, n);
}

bool Tokenizer::isKeyword(const Token& t, QByteArrayView word)
{
    // The length check makes the token exactly `word`, so a longer keyword that begins with it
    // does not count.
    return t.kind == TokenKind::Keyword && t.to - t.from == word.size() && w_->matches(t.from, word);
}

void Tokenizer::skipWhiteSpaceAndComments()
{
    const qsizetype n = end();
    while (pos_ < n) {
        const char c = byteAt(pos_);
        if (isWhiteSpace(c)) {
            ++pos_;
        } else if (c == '%') {
            // A comment runs to the end of its line (PDF Reference 3.1.2).
            pos_ = w_->findIf([](char b) { return b == '\r' || b == '\n'; }, pos_, n);
        } else {
            return;
        }
    }
}

qsizetype Tokenizer::endOfRegular(qsizetype p)
{
    const qsizetype n = end();
    while (p < n) {
        const char c = byteAt(p);
        // A name or number stops at the next delimiter, so "/A/B" is two names and "12[" is "12"
        // then "[".
        if (isWhiteSpace(c) || isDelimiter(c))
            break;
        ++p;
    }
    return p;
}

// Just after the ")" that balances the "(" at `open`, or -1 when the text
// ends first. A backslash takes the byte after it, so an escaped
// parenthesis is not counted (PDF Reference 3.2.3).
qsizetype Tokenizer::endOfLiteralString(qsizetype open)
{
    // depth starts at 0 because the "(" at `open` is counted by the loop. For "(a(b)c)", depth
    // goes 1, 2, 1, 0, and the result is just after the last ")".
    qsizetype depth = 0;
    bool escaped = false;
    const qsizetype n = end();
    if (direct_) {
        for (qsizetype i = open; i < n; ++i) {
            const char c = direct_[i];
            if (c == '\\') {
                // Skips the escaped byte. A backslash as the last byte simply ends the loop with
                // -1.
                ++i;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0)
                    return i + 1;
            }
        }
        return -1;
    }
    // The window is scanned slice by slice. `escaped` carries over between slices, so an escape
    // split across two slices still takes its next byte.
    qsizetype p = open;
    while (p < n) {
        const QByteArrayView v = w_->from(p, n - p);
        // An empty slice ends the scan as unterminated instead of looping.
        if (v.isEmpty())
            break;
        for (qsizetype i = 0; i < v.size(); ++i) {
            const char c = v[i];
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '(') {
                ++depth;
            } else if (c == ')') {
                if (--depth == 0)
                    return p + i + 1;
            }
        }
        p += v.size();
    }
    return -1;
}

qsizetype Tokenizer::literalCut(qsizetype from, qsizetype n)
{
    // An escape is at most four bytes long ("\ddd", or a backslash and a
    // line end CR LF): only a backslash among the last three bytes before
    // the cut may start one that the cut would split.
    const qsizetype cut = from + n;
    // Example: contents "ab\101" cut at n 4. e starts at 1, and the backslash is at 2. The octal
    // digits make the escape 4 bytes long, reaching 6, which is past 4, so the cut moves back to
    // 2.
    for (qsizetype e = std::max(from, cut - 3); e < cut; ++e) {
        if (at(e) != '\\')
            continue;
        // Escaped itself when an odd run of backslashes stands before it.
        qsizetype run = 0;
        // Counts the backslashes just before e, never looking before the contents' start.
        while (e - run - 1 >= from && at(e - run - 1) == '\\')
            ++run;
        if (run % 2 == 1)
            continue;
        qsizetype length = 2;
        // at() gives 0 outside the text, so looking past the end is not octal and not a line end.
        if (isOctal(at(e + 1))) {
            while (length < 4 && isOctal(at(e + length)))
                ++length;
        } else if (at(e + 1) == '\r' && at(e + 2) == '\n') {
            length = 3;
        }
        if (e + length > cut)
            return e - from;
        // Jumps over a whole escape so its own bytes are not taken as the start of another one.
        e += length - 1;
    }
    return n;
}

Token Tokenizer::next()
{
    skipWhiteSpaceAndComments();
    const qsizetype n = end();
    Token t;
    t.from = pos_;
    t.to = pos_;
    if (pos_ >= n) {
        // The text ended before the data did, so whatever follows may have been cut off.
        reachedCut_ = reachedCut_ || n < w_->size();
        return t;
    }
    const char c = byteAt(pos_);
    // Single-byte delimiters keep this default length of one.
    qsizetype stop = pos_ + 1;
    switch (c) {
    case '(': {
        const qsizetype e = endOfLiteralString(pos_);
        if (e < 0) {
            t.kind = TokenKind::Unterminated;
            // The rest of the text is taken, so the next call gives End.
            stop = n;
        } else {
            t.kind = TokenKind::LiteralString;
            stop = e;
        }
        break;
    }
    case '<':
        if (pos_ + 1 < n && byteAt(pos_ + 1) == '<') {
            t.kind = TokenKind::DictOpen;
            stop = pos_ + 2;
        } else {
            // A hex string ends at the first ">", and its contents are not checked for digits.
            const qsizetype close = w_->findByte('>', pos_ + 1, n);
            if (close < 0) {
                t.kind = TokenKind::Unterminated;
                stop = n;
            } else {
                t.kind = TokenKind::HexString;
                stop = close + 1;
            }
        }
        break;
    case '>':
        if (pos_ + 1 < n && byteAt(pos_ + 1) == '>') {
            t.kind = TokenKind::DictClose;
            stop = pos_ + 2;
        } else {
            t.kind = TokenKind::Stray;
        }
        break;
    case '[':
        t.kind = TokenKind::ArrayOpen;
        break;
    case ']':
        t.kind = TokenKind::ArrayClose;
        break;
    case ')': case '{': case '}':
        t.kind = TokenKind::Stray;
        break;
    case '/':
        t.kind = TokenKind::Name;
        // The name's bytes begin after "/". A lone "/" gives an empty name.
        stop = endOfRegular(pos_ + 1);
        break;
    default:
        stop = endOfRegular(pos_);
        // Any other run is a number or a keyword by its bytes alone.
        t.kind = numberKind(*w_, pos_, stop);
        break;
    }
    // A token that ends exactly at the text's end may go on past a cut, so it is noted too.
    if (t.kind == TokenKind::Unterminated || stop >= n)
        reachedCut_ = reachedCut_ || n < w_->size();
    t.to = stop;
    pos_ = stop;
    return t;
}

Token Tokenizer::peek()
{
    // Both the position and the cut flag are saved, so peek() leaves no trace.
    const qsizetype p = pos_;
    const bool cut = reachedCut_;
    const Token t = next();
    pos_ = p;
    reachedCut_ = cut;
    return t;
}

Value readValue(Tokenizer& t)
{
    Value v;
    const qsizetype start = t.pos();
    const Token tok = t.next();
    switch (tok.kind) {
    case TokenKind::End:
    case TokenKind::DictClose:
        // ">>" and the end are not consumed, so that a caller such as readDictionary sees them on
        // its next peek.
        t.seek(start);
        return v;
    case TokenKind::Unterminated:
        // An unterminated string has taken the rest of the text, so there is nothing left to
        // rewind to.
        return v;
    case TokenKind::LiteralString:
    case TokenKind::HexString: {
        v.kind = tok.kind == TokenKind::LiteralString ? Value::Kind::LiteralString : Value::Kind::HexString;
        // The delimiters are dropped. For example, "(abc)" at 0..5 gives from 1 and n 3.
        const qsizetype from = tok.from + 1;
        qsizetype n = tok.to - tok.from - 2;
        if (n > t.cap()) {
            v.cut = true;
            // A literal string is cut where no escape is split. A hex string is cut exactly at the
            // cap.
            n = tok.kind == TokenKind::LiteralString ? t.literalCut(from, t.cap()) : t.cap();
        }
        v.bytes = t.copy(from, n);
        return v;
    }
    case TokenKind::Name:
        v.kind = Value::Kind::Name;
        // The name is clipped to the cap before its escapes are decoded.
        v.bytes = decodeName(t.copy(tok.from + 1, tok.to - tok.from - 1));
        return v;
    case TokenKind::Real:
        v.kind = Value::Kind::Real;
        v.bytes = t.bytes(tok);
        return v;
    case TokenKind::Keyword:
        v.kind = Value::Kind::Keyword;
        v.bytes = t.bytes(tok);
        return v;
    case TokenKind::Integer: {
        v.kind = Value::Kind::Integer;
        v.bytes = t.bytes(tok);
        v.number = saturatedInteger(v.bytes);
        // "n g R" (PDF Reference 3.2.9): two unsigned integers and "R".
        const qsizetype after = t.pos();
        const bool reachedCut = t.reachedCut();
        const Token g = t.next();
        // Both integers must start with a digit, so "+1 0 R" and "1 -0 R" stay plain integers.
        if (g.kind == TokenKind::Integer && isDigit(t.at(tok.from)) && isDigit(t.at(g.from))) {
            const Token r = t.next();
            if (t.isKeyword(r, "R")) {
                v.kind = Value::Kind::Reference;
                v.generation = saturatedInteger(t.bytes(g));
                return v;
            }
        }
        // What was read ahead to look for "R" is read again as what it is.
        t.restore(after, reachedCut);
        return v;
    }
    case TokenKind::DictOpen:
    case TokenKind::ArrayOpen: {
        // Stepped over whole: opening and closing tokens of both kinds are
        // counted together, so a damaged nesting still ends.
        v.kind = Value::Kind::Other;
        // "<< /A [1 2] >>" takes depth 1, 2, 1, 0. A mismatched "[ >>" still closes, because both
        // kinds are counted together.
        qsizetype depth = 1;
        while (depth > 0) {
            const Token in = t.next();
            if (in.kind == TokenKind::End || in.kind == TokenKind::Unterminated)
                return Value{};
            if (in.kind == TokenKind::DictOpen || in.kind == TokenKind::ArrayOpen)
                ++depth;
            else if (in.kind == TokenKind::DictClose || in.kind == TokenKind::ArrayClose)
                --depth;
        }
        return v;
    }
    case TokenKind::ArrayClose:
    case TokenKind::Stray:
        v.kind = Value::Kind::Other;
        return v;
    }
    return v;
}

void readDictionary(QByteArrayView text, const DictionaryEntry& entry)
{
    Tokenizer t(text);
    readDictionary(t, entry);
}

void readDictionary(Tokenizer& t, const DictionaryEntry& entry)
{
    // What comes before the dictionary: the object's header, or nothing.
    while (true) {
        // A peek decides first, so "<<", a name or an end keyword is not consumed before it is
        // recognised.
        const Token tok = t.peek();
        if (tok.kind == TokenKind::End || tok.kind == TokenKind::Unterminated)
            return;
        if (tok.kind == TokenKind::DictOpen) {
            t.next();
            break;
        }
        // Left unread, so the entries loop takes it as the first key.
        if (tok.kind == TokenKind::Name)
            break;
        if (t.isKeyword(tok, "endobj") || t.isKeyword(tok, "stream"))
            return;
        // readValue rewinds at ">>", so a stray one must be consumed here, or this loop would
        // never move.
        if (tok.kind == TokenKind::DictClose)
            t.next();
        else
            readValue(t);
    }
    while (true) {
        const Token tok = t.peek();
        switch (tok.kind) {
        case TokenKind::End:
        case TokenKind::Unterminated:
        case TokenKind::DictClose:
        case TokenKind::Keyword:
            // A keyword where a key should be ("endobj", "stream", the next
            // object's "obj"): the dictionary was left unclosed.
            if (tok.kind != TokenKind::DictClose)
                t.next(); // notes a text that ends there
            return;
        case TokenKind::Name: {
            t.next();
            const QByteArray key = decodeName(t.copy(tok.from + 1, tok.to - tok.from - 1));
            const Value v = readValue(t);
            if (v.kind == Value::Kind::None)
                continue; // the next token ends the dictionary
            // Something like "/Key endobj" means the object ended with the dictionary unclosed, so
            // the key is not given.
            if (v.kind == Value::Kind::Keyword && v.bytes != "true" && v.bytes != "false" && v.bytes != "null")
                return;
            if (!entry(key, v))
                return;
            break;
        }
        default:
            // Not a key: stepped over as a value.
            readValue(t);
            break;
        }
    }
}

std::optional<Value> readIndirectObject(QByteArrayView text, ObjectRef ref)
{
    Tokenizer t(text);
    return readIndirectObject(t, ref);
}

std::optional<Value> readIndirectObject(Tokenizer& t, ObjectRef ref)
{
    // The header must be exactly the three tokens "n g obj".
    const Token n = t.next();
    const Token g = t.next();
    const Token obj = t.next();
    if (n.kind != TokenKind::Integer || g.kind != TokenKind::Integer || !t.isKeyword(obj, "obj"))
        return std::nullopt;
    // integerOf keeps both numbers within 32 bits, and one out of range fails the match.
    const auto objectNumber = integerOf(t.bytes(n));
    const auto generation = integerOf(t.bytes(g));
    if (!objectNumber || *objectNumber != ref.number || !generation || *generation != ref.generation)
        return std::nullopt;
    // None here means the text or a ">>" came right after the header.
    Value v = readValue(t);
    if (v.kind == Value::Kind::None)
        return std::nullopt;
    return v;
}

std::optional<qint64> integerOf(QByteArrayView token)
{
    // An Integer token has at least one digit, so token[0] exists.
    if (numberKind(token) != TokenKind::Integer)
        return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (token[0] == '+' || token[0] == '-') {
        negative = token[0] == '-';
        ++i;
    }
    qint64 v = 0;
    for (; i < token.size(); ++i) {
        v = v * 10 + (token[i] - '0');
        // Stopping once the magnitude passes 2^31 keeps v far from overflowing. The bound 2^31
        // itself still passes, so "-2147483648" is accepted while "2147483648" is refused below.
        if (v > kIntMax + 1)
            return std::nullopt;
    }
    v = negative ? -v : v;
    if (v > kIntMax || v < -kIntMax - 1)
        return std::nullopt;
    return v;
}

} // namespace pdfsyntax
