/*
 * Builds refusal reasons and turns them into words. text() and name() wrap a single detail as a
 * leaf Reason, and joined() chains reasons into one flat Joined list. compose() walks the
 * resulting tree: it takes each coded node's pattern from a caller-given function and fills that
 * pattern's %1 to %9 places with the node's parts, each composed the same way. Text, Name and
 * Joined nodes never consult that function. englishWords() is the English table, and englishText()
 * passes it to compose().
 */
#include "platform/refusal_reason.h"

#include <QStringList>

namespace refusal {

// An empty text yields a Reason with code None, which joined() drops and compose() turns into an
// empty string.
Reason text(const QString& words)
{
    Reason r;
    if (!words.isEmpty()) {
        r.code = Code::Text;
        r.text = words;
    }
    return r;
}

// Unlike text(), an empty name still yields a Name reason. It composes to an empty string, but
// isEmpty() is false, so joined() keeps it and a Joined list gives it its own "; ".
Reason name(const QString& stored)
{
    Reason r;
    r.code = Code::Name;
    r.text = stored;
    return r;
}

namespace {

// The backslash is doubled so that a name really holding the four characters \x01 comes out as
// \\x01 and can be told apart from an escaped control. Control characters are at most U+009F, so
// two hex digits always suffice: U+0001 gives \x01 and U+009B gives \x9b, in lower case.
QString escapedName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

// Joining a, b and c in turn gives one Joined of three parts rather than nested ones, because a
// Joined `first` is extended in place. A Joined `second` stays a single nested part, but compose()
// words both shapes alike.
Reason joined(Reason first, Reason second)
{
    if (second.isEmpty())
        return first;
    if (first.isEmpty())
        return second;
    if (first.code == Code::Joined) {
        first.parts.push_back(std::move(second));
        return first;
    }
    return Reason(Code::Joined, {std::move(first), std::move(second)});
}

// Each enumerator has a case. The return after the switch is reached only for a value cast into
// Code that no enumerator names.
QString englishWords(Code code)
{
    switch (code) {
    case Code::None:
    case Code::Text:
    case Code::Name:
    case Code::Joined: return {};
    case Code::NoSuchFile: return QStringLiteral("no such file");
    case Code::CannotOpen: return QStringLiteral("cannot open the file: %1");
    case Code::NotCompound: return QStringLiteral("not a compound file");
    case Code::DamagedCompound: return QStringLiteral("damaged compound file: %1");
    case Code::NotRegularFile: return QStringLiteral("not a regular file");
    case Code::ReadOnly: return QStringLiteral("the file is read-only");
    case Code::HardLinks: return QStringLiteral("the file has other hard links; replacing it would separate them");
    case Code::NoWritePermission: return QStringLiteral("no permission to write the file");
    case Code::NoFolderPermission: return QStringLiteral("no permission to write in the file's folder");
    case Code::LockedByAnotherProgram: return QStringLiteral("the file is locked by another program");
    case Code::NotOpenForWriting: return QStringLiteral("no file is open for writing");
    case Code::WorkingFile:
        return QStringLiteral("this is a temporary file that an interrupted save or export left beside a document, "
                              "not a document: nothing is written into it");
    case Code::FileGone: return QStringLiteral("the file is gone: %1");
    case Code::ChangedMeanwhile: return QStringLiteral("the file was changed by another program since it was opened");
    case Code::OpenForWriting: return QStringLiteral("the file is open for writing in another program");
    case Code::ChangedWhileSaved:
        return QStringLiteral("the file was changed by another program while it was saved; its version is kept as %1");
    case Code::NewVersionKept:
        return QStringLiteral("what another program wrote meanwhile into the new version is kept as %1");
    case Code::InterruptedSaveKept:
        return QStringLiteral("a file that an interrupted save left beside it, which may hold another program's changes, "
                              "is kept as %1");
    case Code::CannotCreateTemporary: return QStringLiteral("cannot create a temporary file: %1");
    case Code::CannotWriteTemporary: return QStringLiteral("cannot write the temporary file: %1");
    case Code::DamagedStream: return QStringLiteral("damaged compound file: stream %1 cannot be read (%2)");
    case Code::StreamRunsPastEnd: return QStringLiteral("it runs past the end of the file");
    case Code::CannotRewriteSet: return QStringLiteral("cannot rewrite a property set: %1");
    case Code::TemporaryReadsBackWrong: return QStringLiteral("the temporary file does not read back as written");
    case Code::CannotReplace: return QStringLiteral("cannot replace the file: %1");
    case Code::SavedButOpenedMeanwhile:
        return QStringLiteral("the file was saved, but another program opened its earlier version for writing at that "
                              "moment; what it writes there is not in the file");
    case Code::SavedButNotReopened: return QStringLiteral("the file was saved, but cannot be opened again: %1");
    case Code::CannotReadTemporary: return QStringLiteral("cannot read the temporary file: %1");
    case Code::NewFileUnreadable: return QStringLiteral("the new file does not read back: %1");
    case Code::NewHeaderDiffers: return QStringLiteral("the new file's header differs");
    case Code::NewDirectoryDiffers: return QStringLiteral("the new file's directory differs");
    case Code::NewDirectoryEntryDiffers: return QStringLiteral("the new file's directory entry %1 differs");
    case Code::RewrittenSetUnreadable: return QStringLiteral("a rewritten property set does not read back");
    case Code::StreamWouldChange: return QStringLiteral("stream %1 would change");
    case Code::NoFileOpen: return QStringLiteral("no file is open");
    case Code::StreamTooLarge: return QStringLiteral("the property stream is too large");
    case Code::StreamUnreadable: return QStringLiteral("the property stream cannot be read: %1");
    case Code::SetOfAnotherKind: return QStringLiteral("the stream holds a property set of another kind");
    case Code::SummarySet: return QStringLiteral("summary");
    case Code::DocumentSummarySet: return QStringLiteral("document summary");
    case Code::SetMalformed: return QStringLiteral("the %1 property set is malformed (%2)");
    case Code::NoSuchSet: return QStringLiteral("the file has no %1 property set");
    case Code::UnknownCodePage: return QStringLiteral("code page %1 of the document is unknown");
    case Code::CodePageCannotStore: return QStringLiteral("%1 holds characters that code page %2 of the document cannot store");
    case Code::TheName: return QStringLiteral("the name");
    case Code::TextTooLong: return QStringLiteral("the text is too long for a property");
    case Code::MalformedDictionary: return QStringLiteral("malformed dictionary of user-defined properties");
    case Code::NoUserProperty: return QStringLiteral("no user-defined property %1");
    case Code::NameNotAscii:
        return QStringLiteral("the name holds characters other than plain ASCII, and the document names no code page "
                              "for its property names");
    case Code::ValueWithoutType: return QStringLiteral("a value without a type cannot be written");
    case Code::ValueTooLong: return QStringLiteral("the value is too long for a property");
    case Code::UserPropertyNeedsName: return QStringLiteral("a user-defined property needs a name");
    case Code::NoFreeIdentifier: return QStringLiteral("no free property identifier");
    case Code::SetDoesNotParseBack: return QStringLiteral("a rewritten property set does not parse back");
    case Code::SetChangedSections: return QStringLiteral("a rewritten property set changed its sections");
    case Code::SectionDoesNotReadBack: return QStringLiteral("a copied property section does not read back");
    case Code::SetLostProperties: return QStringLiteral("a rewritten property set lost properties");
    case Code::PropertyDoesNotReadBack: return QStringLiteral("a rewritten property does not read back");
    }
    return {};
}

// Recursion follows the tree of parts, so a part can itself carry a coded reason with places of
// its own.
QString compose(const Reason& reason, const std::function<QString(Code)>& words)
{
    switch (reason.code) {
    case Code::None: return {};
    case Code::Text: return reason.text;
    case Code::Name: return escapedName(reason.text);
    case Code::Joined: {
        QStringList parts;
        for (const Reason& part : reason.parts)
            parts << compose(part, words);
        return parts.join(QStringLiteral("; "));
    }
    // Every code other than these four is worded by `words`.
    default: break;
    }
    // When `words` gives an empty pattern, the reason composes to an empty string, whatever its
    // parts.
    const QString pattern = words(reason.code);
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Only one digit is read, so "%10" is place 1 followed by a literal "0". A '%' with no
        // digit from 1 to 9 after it is copied as it stands, and so is a place whose part is
        // missing. For example, "%3" with two parts stays "%3".
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') {
            // The digit '1' maps to index 0. For SetMalformed with parts [SummarySet,
            // text("bad")], this gives "the summary property set is malformed (bad)".
            const std::size_t n = std::size_t(pattern[i + 1].unicode() - u'1');
            if (n < reason.parts.size()) {
                // The part's composed text is appended without being scanned again, so a "%1"
                // inside a path is kept literally.
                out += compose(reason.parts[n], words);
                // This skips the digit that was just consumed, so it is not copied after the part.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString englishText(const Reason& reason)
{
    // englishWords converts to the std::function that compose() takes, so wording a reason in
    // English needs no table of its own.
    return compose(reason, englishWords);
}

} // namespace refusal
