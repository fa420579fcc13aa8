// Another program writing a compound file while the property component saves
// it again and again: a writer thread makes a given number of writes, in
// turn a 4-byte write inside a stream that holds no property set (opening the
// file by its name each time, as a program saving in place does), an append of
// 4 bytes, and a whole copy written beside the file and renamed over its name;
// meanwhile the saver opens the file, sets its title (always as long, so that
// no sector is added) and saves it, until the writer is done. Each write puts
// its number in a 4-byte slot of its own (or at the end, for an append), so
// the final file shows which writes survived.
//
// A write made to the new file in the instant it stands at the name, when the
// save is then refused and the original put back, is in the new file the save
// keeps beside it ("shared (not saved, written to meanwhile).doc"): the writer
// sees its file has no name left, counts it and writes again. Any other
// missing write is lost; nothing else may be left in the folder.
#pragma once

#include "platform/compound_file.h"
#include "platform/compound_property_component.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace concurrentwriter {

struct Outcome {
    bool prepared = false;
    int writes = 0;
    int lost = 0;
    int rewrittenAfterExchange = 0;
    int saves = 0;   // saves that replaced the file while the writer ran
    int refused = 0; // saves refused meanwhile
    bool finalSaveWorked = false;
    bool nothingLeftBehind = false; // but the files kept beside
    int keptBeside = 0;             // new files written to meanwhile, kept
    QString problem;
};

inline QByteArray readAll(const QByteArray& name)
{
    QByteArray out;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return out;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        out.append(buffer, qsizetype(n));
    ::close(fd);
    return out;
}

inline QByteArray number(int k)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(quint32(0xC0DE0000u + unsigned(k)), b.data());
    return b;
}

// Writes `bytes` at `offset` of the file named `name`, opened for this write
// only; false when the file written no longer has that name once written
// (the write may then be gone with it, and is made again).
inline bool writeInPlace(const QByteArray& name, qint64 offset, const QByteArray& bytes, bool append)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | (append ? O_APPEND : 0));
    if (fd < 0)
        return false;
    const ssize_t n = append ? ::write(fd, bytes.constData(), size_t(bytes.size()))
                             : ::pwrite(fd, bytes.constData(), size_t(bytes.size()), off_t(offset));
    struct stat written {};
    struct stat named {};
    const bool kept = n == bytes.size() && ::fstat(fd, &written) == 0 && ::stat(name.constData(), &named) == 0
                      && written.st_ino == named.st_ino && written.st_dev == named.st_dev;
    ::close(fd);
    return kept;
}

inline Outcome run(const QString& fixture, int writes)
{
    Outcome o;
    QTemporaryDir dir;
    QFile source(fixture);
    if (!dir.isValid() || !source.open(QIODevice::ReadOnly)) {
        o.problem = QStringLiteral("cannot prepare the file");
        return o;
    }
    const QByteArray original = source.readAll();
    const QString path = dir.filePath(QStringLiteral("shared.doc"));
    const QByteArray name = QFile::encodeName(path);
    const QByteArray copyName = QFile::encodeName(dir.filePath(QStringLiteral("other-program.tmp")));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(original) != original.size())
            return o;
    }
    // The slots: 4-byte pieces of the largest stream that holds no property
    // set, where the save never writes.
    const auto file = cfb::CompoundFile::parse(original);
    if (!file)
        return o;
    int stream = -1;
    for (int i = 1; i < file->entries().size(); ++i) {
        const cfb::DirectoryEntry& e = file->entries()[i];
        if (e.type == cfb::EntryType::Stream && !e.name.startsWith(QChar(5))
            && (stream < 0 || e.size > file->entries()[stream].size))
            stream = i;
    }
    const auto pieces = stream > 0 ? file->streamPieces(stream) : std::nullopt;
    std::vector<qint64> slots;
    for (const cfb::CompoundFile::Piece& p : pieces.value_or(std::vector<cfb::CompoundFile::Piece>{})) {
        for (std::uint64_t at = 0; at + 4 <= p.length; at += 4)
            slots.push_back(qint64(p.offset + at));
    }
    if (slots.empty()) {
        o.problem = QStringLiteral("the fixture has no stream to write in");
        return o;
    }
    // Write k takes slot k; in a run of more writes than slots, slots are
    // taken again, and the last write of each is looked for.
    const auto slotOf = [&](int k) { return slots[std::size_t(k) % slots.size()]; };
    std::vector<int> lastOfSlot(slots.size(), -1);
    for (int k = 0; k < writes; ++k) {
        if (k % 3 != 1)
            lastOfSlot[std::size_t(k) % slots.size()] = k;
    }
    const auto lastInSlot = [&](int k) { return lastOfSlot[std::size_t(k) % slots.size()] == k; };
    o.prepared = true;

    // The writer makes one write for each round of the saver, somewhere in
    // it: after the round begins, it counts a varying while first. A save
    // that finds the original changed puts it back, taking away the new file
    // that stood at the name meanwhile: a write made to that new file in that
    // instant goes with it, unseen by the writer when it looked (the limit the
    // exchange leaves). So once the rounds its last write may have met are
    // over, the writer looks for that write again when one of them was
    // refused, and makes it again when it is gone; any other missing write is
    // lost.
    std::atomic<bool> done{false};
    std::atomic<int> round{0};
    std::atomic<int> refused{0};
    const auto present = [&](int k) {
        const QByteArray now = readAll(name);
        if (k % 3 != 1)
            return now.mid(qsizetype(slotOf(k)), 4) == number(k);
        for (qsizetype at = original.size(); at + 4 <= now.size(); at += 4) {
            if (now.mid(at, 4) == number(k))
                return true;
        }
        return false;
    };
    const auto make = [&](int k) {
        for (;;) {
            bool kept = false;
            switch (k % 3) {
            case 0:
                kept = writeInPlace(name, slotOf(k), number(k), false);
                break;
            case 1:
                kept = writeInPlace(name, 0, number(k), true);
                break;
            default: {
                QByteArray whole = readAll(name);
                whole.replace(qsizetype(slotOf(k)), 4, number(k));
                const int fd = ::open(copyName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                kept = fd >= 0 && ::write(fd, whole.constData(), size_t(whole.size())) == whole.size();
                if (fd >= 0)
                    ::close(fd);
                kept = kept && ::rename(copyName.constData(), name.constData()) == 0;
                break;
            }
            }
            if (kept)
                return;
            ++o.rewrittenAfterExchange;
        }
    };
    int pending = -1;
    int refusedBefore = 0;
    // Called once every round the last write may have met is over.
    const auto settle = [&] {
        while (pending >= 0 && refused.load() != refusedBefore && !present(pending)) {
            ++o.rewrittenAfterExchange;
            refusedBefore = refused.load();
            const int began = round.load();
            make(pending);
            for (int now = round.load(); now == began && !done; now = round.load())
                std::this_thread::yield();
        }
    };
    std::thread writer([&] {
        int seen = -1;
        unsigned spread = 12345;
        for (int k = 0; k < writes; ++k) {
            for (int now = round.load(); now == seen && !done; now = round.load())
                std::this_thread::yield();
            settle();
            spread = spread * 1103515245u + 12345u;
            std::atomic<unsigned> counted{0};
            for (unsigned spin = (spread >> 8) % 200000; spin > 0; --spin)
                counted.fetch_add(1, std::memory_order_relaxed);
            refusedBefore = refused.load();
            make(k);
            pending = k;
            // The next write waits for the end of the round this one ended in.
            seen = round.load();
            ++o.writes;
        }
        done = true;
    });

    CompoundPropertyComponent saver;
    for (; !done; ++round) {
        if (!saver.OpenFile(path, PropertyComponent::OpenReadWrite) || saver.ReadSummaryInfo() == 0
            || !saver.SetTitle(QStringLiteral("Round %1").arg(round.load() % 1000000, 6, 10, QChar('0')))) {
            ++refused;
            saver.ReleaseFile();
            continue;
        }
        if (saver.SaveSummaryInfo() && saver.lastSaveChangedFile())
            ++o.saves;
        else
            ++refused;
        saver.ReleaseFile();
    }
    writer.join();
    settle();
    o.refused = refused.load();

    // One more save with nobody writing must work.
    o.finalSaveWorked = saver.OpenFile(path, PropertyComponent::OpenReadWrite) && saver.ReadSummaryInfo() != 0
                        && saver.SetTitle(QStringLiteral("Final")) && saver.SaveSummaryInfo()
                        && saver.lastSaveChangedFile();
    if (!o.finalSaveWorked)
        o.problem = saver.lastError();
    saver.ReleaseFile();

    // Every slot holds its write; each append follows the original bytes
    // (one made again may be there twice).
    const QByteArray final = readAll(name);
    const QByteArray tail = final.mid(original.size());
    std::vector<int> appended;
    for (qsizetype at = 0; at + 4 <= tail.size(); at += 4)
        appended.push_back(int(qFromLittleEndian<quint32>(tail.constData() + at) - 0xC0DE0000u));
    for (int k = 0; k < writes; ++k) {
        bool found = false;
        if (k % 3 == 1) {
            found = std::find(appended.begin(), appended.end(), k) != appended.end();
        } else if (lastInSlot(k)) {
            found = final.mid(qsizetype(slotOf(k)), 4) == number(k);
        } else {
            found = true; // taken again by a later write
        }
        if (!found) {
            ++o.lost;
            o.problem += QStringLiteral("write %1 lost; ").arg(k);
        }
    }
    if (tail.size() % 4 != 0)
        o.problem += QStringLiteral("the appended bytes are cut; ");
    o.nothingLeftBehind = true;
    for (const QString& left : QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (left == QStringLiteral("shared.doc"))
            continue;
        if (left.startsWith(QStringLiteral("shared (not saved, written to meanwhile")) && left.endsWith(".doc")) {
            ++o.keptBeside;
            continue;
        }
        o.nothingLeftBehind = false;
        o.problem += QStringLiteral("%1 left behind; ").arg(left);
    }
    return o;
}

} // namespace concurrentwriter
