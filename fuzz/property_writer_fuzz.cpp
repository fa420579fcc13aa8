// Fuzzes the property writer's whole path over a hostile file: open for
// writing, change a few properties (which ones from the last byte), save,
// and check the outcome. The save copies the file by ranges and rewrites only
// the sectors that change. A save that wrote must leave a compound file whose
// every other stream is byte for byte the one read, with the changes reading
// back (a file with a stream that cannot be read is refused), and every byte
// after the file's own sectors where it was (the last byte may have bytes
// appended to the file first); a save that was refused, or that had nothing
// to write, must leave the file exactly as it was. Nothing may stay behind in
// the folder.
#include "compound_file_fuzz_support.h"
#include "platform/compound_file.h"
#include "platform/compound_property_component.h"
#include "platform/native_path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

const QString kSummaryStream = QChar(5) + QStringLiteral("SummaryInformation");
const QString kDocSummaryStream = QChar(5) + QStringLiteral("DocumentSummaryInformation");

// A folder for one input, in memory where the system offers one; removed
// when the input is done, so that no run leaves anything behind.
std::unique_ptr<QTemporaryDir> newFolder()
{
    const QString shm = QStringLiteral("/dev/shm");
    auto d = QDir(shm).exists() ? std::make_unique<QTemporaryDir>(shm + QStringLiteral("/vardolin-fuzz-XXXXXX"))
                                : std::make_unique<QTemporaryDir>();
    if (!d->isValid())
        std::abort();
    return d;
}

QByteArray readWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readAll();
}

// Stops the run on a broken promise, naming the check that failed.
void require(bool condition, int line)
{
    if (!condition) {
        std::fprintf(stderr, "property writer check failed at line %d\n", line);
        std::abort();
    }
}
#define check(condition) require((condition), __LINE__)

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The whole input is the file, so that the fixtures seed it as they are;
    // its last byte also picks the changes (a last byte 0, as most compound
    // files end, sets the title and the company and adds a user property
    // whose name no single-byte code page holds) and whether another
    // program's bytes follow the file.
    const std::uint8_t choice = data[size - 1] ^ 0x07;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray appended = QByteArrayLiteral("appended by another program;").repeated(25);
    const QByteArray file = (choice & 32) ? input + appended : input;
    const std::unique_ptr<QTemporaryDir> folder = newFolder();
    const QString path = folder->filePath(QStringLiteral("doc.doc"));
    {
        QFile f(path);
        check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(file) == file.size());
    }

    // Long beside appended bytes, so that the save needs new sectors.
    const QString title = (choice & 32) ? QStringLiteral("Fuzz title. ").repeated(400) : QStringLiteral("Fuzz title");
    const QString company = QStringLiteral("Société – 会社");
    const QString wideName = QStringLiteral("Datum-Größe–日付");
    // A name Windows-1252 holds: a user-defined section made for it keeps
    // such a document's code page, until the wide name follows it.
    const QString userName = (choice & 64) ? QStringLiteral("Größe") : wideName;
    const QString userText = QStringLiteral("Wert–値");
    const QString secondText = QStringLiteral("Zweiter Wert");
    bool titleSet = false;
    bool companySet = false;
    bool userAdded = false;
    bool secondAdded = false;
    bool saved = false;
    bool wrote = false;
    {
        CompoundPropertyComponent writer;
        if (writer.OpenFile(path, PropertyComponent::OpenReadWrite)) {
            (void)writer.ReadSummaryInfo();
            if (choice & 1)
                titleSet = writer.SetTitle(title);
            if (choice & 2)
                companySet = writer.SetCompany(company);
            if (choice & 4)
                userAdded = writer.UserAdd(userName, UserValue::fromText(userText));
            if (userAdded && (choice & 128))
                secondAdded = writer.UserAdd(wideName, UserValue::fromText(secondText));
            if ((choice & 8) && writer.UserCount().value_or(0) > 0)
                (void)writer.UserSet(0, QStringLiteral("Renamed"), UserValue::fromInteger(choice));
            if ((choice & 16) && writer.UserCount().value_or(0) > 0)
                (void)writer.UserDelete(0);
            saved = writer.SaveSummaryInfo();
            wrote = saved && writer.lastSaveChangedFile();
        }
    }

    check(QDir(folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
          == QStringList{QStringLiteral("doc.doc")});
    const QByteArray output = readWhole(path);
    if (!wrote) {
        // Refused, or nothing to write: the file is as it was.
        check(output == file);
        return 0;
    }

    // What follows the file's own sectors is where it was.
    if (const auto own = fuzzsupport::endOfOwnSectors(file); own && *own < file.size())
        check(output.mid(*own, file.size() - *own) == file.mid(*own));

    const auto before = cfb::CompoundFile::parse(file);
    const auto after = cfb::CompoundFile::parse(output);
    check(before.has_value() && after.has_value());
    check(before->entries().size() == after->entries().size());
    const int summary = before->findInRoot(kSummaryStream);
    const int docSummary = before->findInRoot(kDocSummaryStream);
    for (int i = 0; i < before->entries().size(); ++i) {
        check(before->entries()[i].name == after->entries()[i].name);
        check(before->entries()[i].type == after->entries()[i].type);
        if (i == summary || i == docSummary || before->entries()[i].type != cfb::EntryType::Stream)
            continue;
        const auto was = before->readStream(i);
        const auto now = after->readStream(i);
        check(was.has_value() && now.has_value() && *was == *now);
    }

    // The changes read back through a fresh reader.
    CompoundPropertyComponent reader;
    check(reader.OpenFile(path, PropertyComponent::OpenRead));
    (void)reader.ReadSummaryInfo();
    if (titleSet)
        check(reader.GetTitle() == std::optional<QString>(title));
    if (companySet)
        check(reader.GetCompany() == std::optional<QString>(company));
    if (userAdded && !(choice & (8 | 16))) {
        const auto count = reader.UserCount();
        const int first = secondAdded ? 2 : 1; // the added ones are last
        check(count.has_value() && *count >= first);
        check(reader.UserDirectory(*count - first) == std::optional<QString>(userName));
        const auto value = reader.UserGet(*count - first);
        check(value.has_value() && *value == UserValue::fromText(userText));
        if (secondAdded) {
            check(reader.UserDirectory(*count - 1) == std::optional<QString>(wideName));
            const auto second = reader.UserGet(*count - 1);
            check(second.has_value() && *second == UserValue::fromText(secondText));
        }
    }
    return 0;
}
