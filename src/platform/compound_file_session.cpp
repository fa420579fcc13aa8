#include "platform/compound_file_session.h"

#include "platform/byte_source.h"
#include "platform/content_digest.h"
#include "platform/descriptor_io.h"
#include "platform/kept_beside.h"
#include "platform/leftover_decision.h"
#include "platform/native_path.h"
#include "platform/new_file_watch.h"
#include "platform/noting_source.h"
#include "platform/read_lease.h"
#include "platform/replacing_file.h"
#include "platform/sparse_copy.h"
#include "platform/working_files.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

using refusal::Code;
using refusal::Reason;

// The last close of a file that no name holds any more gives its room back to
// the file system, which takes a while for a large one (the longer where freed
// blocks are discarded at once): most of a second for 700 MiB, in which a save
// could tell nothing. The displaced original of such a file is closed beside
// the save instead; its lock, on a file no name reaches, goes with it.
constexpr off_t kClosedAsideFrom = off_t(64) << 20;

// The closes under way beside the program, which its end waits for: a
// program that ends meanwhile would only leave the same wait to the system's
// own close of its files, and end without its closes told done. Never
// destroyed, so that a close ending as the program ends finds it whole; the
// copy a forked process gets waits for nothing (its threads are not there).
class ClosesAside {
public:
    static ClosesAside& instance()
    {
        static ClosesAside* const closes = [] {
            auto* made = new ClosesAside;
            std::atexit([] { ClosesAside::instance().waitAll(); });
            return made;
        }();
        return *closes;
    }

    // Closes `fd` on a thread of its own; false when no thread can be had.
    bool start(int fd)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++running_;
        }
        try {
            std::thread([this, fd] {
                ::close(fd);
                const std::lock_guard<std::mutex> lock(mutex_);
                --running_;
                done_.notify_all();
            }).detach();
            return true;
        } catch (const std::system_error&) {
            const std::lock_guard<std::mutex> lock(mutex_);
            --running_;
            return false;
        }
    }

    void waitAll()
    {
        if (::getpid() != owner_)
            return;
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
    }

private:
    ClosesAside() = default;

    const pid_t owner_ = ::getpid();
    std::mutex mutex_;
    std::condition_variable done_;
    int running_ = 0;
};

// Closes the last descriptor of the file open for writing: beside the save
// when it is that of a large displaced original (its other descriptors
// already closed, so that this close is the one that gives its room back).
void closeHeld(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_nlink == 0 && st.st_size >= kClosedAsideFrom
        && ClosesAside::instance().start(fd))
        return;
    // No thread to be had, or a file that costs nothing to let go: closed
    // here, as any other.
    ::close(fd);
}

// `code` with the system's words for errno.
Reason errnoReason(Code code)
{
    return Reason(code, {refusal::text(QString::fromLocal8Bit(std::strerror(errno)))});
}

// Whether a file is still as it was seen: the same file (device and inode),
// of the same size, with the same times of last change of its content (mtime)
// and of anything about it (ctime, which no program can set back), to the
// nanosecond.
bool unchanged(const struct stat& now, const struct stat& was)
{
    return now.st_dev == was.st_dev && now.st_ino == was.st_ino && now.st_size == was.st_size
           && now.st_mtim.tv_sec == was.st_mtim.tv_sec && now.st_mtim.tv_nsec == was.st_mtim.tv_nsec
           && now.st_ctim.tv_sec == was.st_ctim.tv_sec && now.st_ctim.tv_nsec == was.st_ctim.tv_nsec;
}

const Reason kChangedMeanwhile(Code::ChangedMeanwhile);
const Reason kOpenForWriting(Code::OpenForWriting);

// A file another program is working on: a lock held on it (flock or POSIX
// record lock), or an office suite's lock file ".~lock.<name>#" beside it.
bool lockedByAnotherProgram(int fd, const QString& path, bool checkFlock)
{
    if (checkFlock && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return true;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
        return true;
    const QByteArray native = nativepath::toBytes(path);
    const qsizetype slash = native.lastIndexOf('/');
    const QByteArray lockFile = native.left(slash + 1) + ".~lock." + native.mid(slash + 1) + '#';
    struct stat st {};
    return ::stat(lockFile.constData(), &st) == 0;
}

// The folder part of a file's name bytes ("/" for a file at the root).
QByteArray folderBytes(const QByteArray& native)
{
    const qsizetype slash = native.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : native.left(slash);
}

// Whether the folder holds a file that a save exchanging names made (any
// document's ".NAME.vardolin-swap-" file); true when it cannot be listed.
bool holdsAnyLeftover(const QByteArray& folder)
{
    DIR* listing = ::opendir(folder.constData());
    if (listing == nullptr)
        return true;
    bool any = false;
    while (const dirent* e = ::readdir(listing)) {
        if (e->d_name[0] == '.' && QByteArrayView(e->d_name).contains(workingfiles::kExchangeMark)) {
            any = true;
            break;
        }
    }
    ::closedir(listing);
    return any;
}

// The first bytes of a compound file kept at its first read: they hold the
// header and, in most files, the tables and property streams, which are then
// read without asking the system again.
constexpr qsizetype kKeptHead = 32 * 1024;

// Opens a regular file for reading without blocking (a FIFO never hangs).
int openRegular(const QByteArray& native, struct stat* st)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// A byte source over a descriptor the caller keeps: a duplicate of it.
std::shared_ptr<ByteSource> sourceOver(int fd, std::int64_t size, bool keepHead)
{
    auto source = std::make_shared<FileByteSource>();
    source->adopt(::fcntl(fd, F_DUPFD_CLOEXEC, 0), size);
    if (keepHead)
        source->keepHead(kKeptHead);
    return source;
}

CompoundFileSession::SaveCalls systemSaveCalls;

} // namespace

bool CompoundFileSession::SaveCalls::writeAt(int fd, std::int64_t offset, const QByteArray& bytes)
{
    return descriptorio::writeAt(fd, bytes.constData(), bytes.size(), offset);
}

QByteArray CompoundFileSession::SaveCalls::readBack(int fd, std::int64_t offset, qsizetype size)
{
    QByteArray out(size, '\0');
    if (!descriptorio::readAt(fd, out.data(), size, offset))
        return {};
    return out;
}

bool CompoundFileSession::SaveCalls::replace(const QByteArray& from, const QByteArray& to, bool* exchanged)
{
    *exchanged = false;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        *exchanged = true;
        return true;
    }
    // A file system that cannot exchange names (or a name that is gone):
    // the plain rename.
    return ::rename(from.constData(), to.constData()) == 0;
}

// What the open read, noted so that the save can check its copy against it.
struct CompoundFileSession::Noted {
    std::shared_ptr<NotingSource> source;
};

CompoundFileSession::CompoundFileSession() : calls_(&systemSaveCalls) {}

CompoundFileSession::~CompoundFileSession()
{
    close();
}

void CompoundFileSession::setSaveCalls(SaveCalls* calls)
{
    calls_ = calls ? calls : &systemSaveCalls;
}

bool CompoundFileSession::fail(Reason reason)
{
    reason_ = std::move(reason);
    return false;
}

void CompoundFileSession::close()
{
    // The file's other descriptors (the one its reading holds, shared by the
    // noted reads) go first: the one held since the open is then its last,
    // whose close gives a displaced original's room back.
    file_.reset();
    noted_.reset();
    if (fd_ >= 0)
        closeHeld(fd_); // also drops the flock
    fd_ = -1;
    path_.clear();
}

Reason CompoundFileSession::refusal(const struct stat& st) const
{
    if (!S_ISREG(st.st_mode))
        return Reason(Code::NotRegularFile);
    // Read-only as the file manager shows it: the owner has no write
    // permission. Checked on the mode, so it holds for root too.
    if ((st.st_mode & S_IWUSR) == 0)
        return Reason(Code::ReadOnly);
    if (st.st_nlink > 1)
        return Reason(Code::HardLinks);
    const QByteArray native = nativepath::toBytes(path_);
    if (::geteuid() != 0 && ::access(native.constData(), W_OK) != 0)
        return Reason(Code::NoWritePermission);
    const QByteArray folder = folderBytes(native);
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return Reason(Code::NoFolderPermission);
    return {};
}

bool CompoundFileSession::parse(std::shared_ptr<ByteSource> source)
{
    char start[8] = {};
    const std::int64_t wanted = std::min<std::int64_t>(source->size(), 8);
    const bool signature =
        source->readAt(0, start, wanted) == wanted && cfb::hasSignature(QByteArrayView(start, qsizetype(wanted)));
    if (!signature) {
        notCompound_ = true;
        return fail(Reason(Code::NotCompound));
    }
    QString why;
    file_ = cfb::CompoundFile::parse(std::move(source), &why);
    if (!file_)
        return fail(Reason(Code::DamagedCompound, {refusal::text(why)}));
    return true;
}

bool CompoundFileSession::openForReading(const QString& path)
{
    close();
    reason_ = {};
    notCompound_ = false;
    // The path as given (a link is followed by the open itself): resolving
    // it first would cost a call for each folder of it.
    struct stat st {};
    const int fd = openRegular(nativepath::toBytes(path), &st);
    if (fd < 0) {
        const bool missing = errno == ENOENT || errno == ENOTDIR || path.isEmpty();
        return fail(missing ? Reason(Code::NoSuchFile) : errnoReason(Code::CannotOpen));
    }
    auto source = std::make_shared<FileByteSource>();
    source->adopt(fd, std::int64_t(st.st_size));
    source->keepHead(kKeptHead);
    if (!parse(std::move(source))) {
        close();
        return false;
    }
    path_ = path;
    return true;
}

bool CompoundFileSession::openForWriting(const QString& path)
{
    close();
    reason_ = {};
    notCompound_ = false;
    // A symbolic link stands for its target: that is the file rewritten.
    const QString canonical = nativepath::canonical(path);
    if (canonical.isEmpty())
        return fail(Reason(Code::NoSuchFile));
    path_ = canonical;
    fd_ = openRegular(nativepath::toBytes(canonical), &opened_);
    if (fd_ < 0) {
        reason_ = errnoReason(Code::CannotOpen);
        close();
        return false;
    }
    Reason why = refusal(opened_);
    if (why.isEmpty() && lockedByAnotherProgram(fd_, canonical, true))
        why = Reason(Code::LockedByAnotherProgram);
    if (!why.isEmpty()) {
        close();
        return fail(why);
    }
    // Read piece by piece like any file, every piece noted.
    noted_ = std::make_unique<Noted>();
    noted_->source = std::make_shared<NotingSource>(sourceOver(fd_, std::int64_t(opened_.st_size), true));
    if (!parse(noted_->source)) {
        close();
        return false;
    }
    return true;
}

void CompoundFileSession::report(std::int64_t done, std::int64_t total)
{
    if (progress_)
        progress_(done, total);
}

bool CompoundFileSession::save(const QMap<int, QByteArray>& streams, const ContentCheck& check)
{
    leftoversKept_ = {};
    const bool saved = saveStreams(streams, check);
    // What an interrupted save left and this one kept is said once, with
    // the refusal or after the save.
    if (!saved)
        reason_ = refusal::joined(reason_, leftoversKept_);
    return saved;
}

// What one save carries from step to step.
struct CompoundFileSession::Save {
    Save(const QMap<int, QByteArray>& streams, const ContentCheck& check, const QString& path)
        : streams(streams), check(check), out(path)
    {
    }
    // Whether another process holds the original open for writing, where no
    // lease tells it.
    bool heldForWriting() { return writers && writers->heldForWriting(); }

    const QMap<int, QByteArray>& streams;
    const ContentCheck& check;
    QByteArray native;     // the document's name
    std::int64_t size = 0; // the original's, as it was opened
    // A read lease on the original for the whole save, where one is granted;
    // where none is, the looks at the processes that stand for it.
    ReadLease lease;
    bool leased = false;
    std::optional<readlease::WriterLook> writers;
    // The progress: `done` of `work`, told by `step` after each piece.
    std::int64_t work = 0;
    std::int64_t done = 0;
    sparsecopy::Step step;
    // Set when another program asked to open the original for writing.
    bool wanted = false;
    // Without a lease: the digest of the copy, which the original must still
    // give at the looks before and after the exchange.
    std::optional<std::uint64_t> copied;
    // Why the new file did not stay, or stayed with a word to say, once the
    // exchange came.
    Reason refused;
    bool newAtTemporaryName = false; // the new file, written to meanwhile, kept under that name
    bool openedAtRemoval = false;    // an open for writing of the original came as it went
    bool heldElsewhere = false;      // without a lease: another process held the original open for writing
    // What this save writes, recorded for the next one while it runs, and
    // what earlier saves, killed, recorded of what they left.
    leftovers::Records records;
    // The new file: the temporary file beside the original, and its putting
    // in place. Last, so that it goes first.
    ReplacingFile out;
};

bool CompoundFileSession::saveStreams(const QMap<int, QByteArray>& streams, const ContentCheck& check)
{
    replaced_ = false;
    if (!isWritable())
        return fail(Reason(Code::NotOpenForWriting));
    if (streams.isEmpty())
        return settleLeftoversOnly();
    Save save(streams, check, path_);
    if (!holdOriginal(save))
        return false;
    countWork(save);
    if (!createTemporary(save) || !copyOriginal(save) || !writeStreams(save))
        return false;
    const bool committed = save.out.commit([&] { return lastLook(save); });
    return finishSave(save, committed);
}

bool CompoundFileSession::holdOriginal(Save& save)
{
    // A read lease on the original for the whole save, where the system
    // grants one: no other program can then open it for writing (one that
    // tries waits, and the save gives the file back to it at once), so it
    // cannot change under the save and is read only once, by the copy. One
    // that holds it open for writing already is not to be cut off.
    const ReadLease::Outcome leasing = calls_->takeLease(save.lease, fd_);
    if (leasing == ReadLease::Outcome::Busy)
        return fail(kOpenForWriting);
    save.leased = leasing == ReadLease::Outcome::Held;
    // Where none can be had, what it would have told is looked up among the
    // processes this one may see: here, and again just before the original
    // goes.
    if (!save.leased)
        save.writers.emplace(fd_, census_.get());
    if (save.heldForWriting())
        return fail(kOpenForWriting);

    // The file must still be the one read, and still be ours to change.
    save.native = nativepath::toBytes(path_);
    struct stat now {};
    if (::stat(save.native.constData(), &now) != 0)
        return fail(errnoReason(Code::FileGone));
    if (!unchanged(now, opened_))
        return fail(kChangedMeanwhile);
    if (Reason why = refusal(now); !why.isEmpty())
        return fail(why);
    if (lockedByAnotherProgram(fd_, path_, false))
        return fail(Reason(Code::LockedByAnotherProgram));
    save.size = std::int64_t(opened_.st_size);
    return true;
}

std::int64_t CompoundFileSession::walkOf(const Save& save, int i) const
{
    const cfb::DirectoryEntry& e = file_->entries()[i];
    if (e.type != cfb::EntryType::Stream || save.streams.contains(i))
        return 0;
    // A walk follows the stream's chain through the allocation table and
    // reads none of its bytes: it costs the table's 4 bytes per sector of
    // the stream (within the file's length), next to nothing beside the copy.
    const std::uint64_t size = std::min<std::uint64_t>(e.size, std::uint64_t(save.size));
    const std::uint64_t sector =
        size < file_->miniStreamCutoff() ? 64 : std::max<std::uint32_t>(file_->sectorSize(), 1);
    return std::int64_t(4 * ((size + sector - 1) / sector));
}

void CompoundFileSession::countWork(Save& save)
{
    // The layouts of the other streams are walked twice, in the copy and in
    // the new file: each walk counted by what it reads, so that the progress
    // goes on through them (and the look at the lease with it) without
    // holding back a share of the bar that the copy then lacks.
    std::int64_t walks = 0;
    for (int i = 1; i < file_->entries().size(); ++i)
        walks += 2 * walkOf(save, i);
    // The copy; without a lease also the digests of the original before and
    // after the exchange, to be compared with the copy's.
    save.work = (save.leased ? 1 : 3) * std::max<std::int64_t>(save.size, 1) + walks;
    save.step = [this, &save](std::int64_t n) {
        save.done += n;
        report(std::min(save.done, save.work), save.work);
        save.wanted = save.wanted || (save.leased && !save.lease.intact());
        return !save.wanted;
    };
    report(0, save.work);
}

void CompoundFileSession::settleLeftover(int left, const QByteArray& name, const QByteArray& native,
                                         const leftovers::Records& records)
{
    struct stat st {};
    if (::fstat(left, &st) != 0)
        return;
    if (leftovers::holdsNothingNew(left, fd_, records.of(st))) {
        ::unlink(name.constData());
        records.forget(st);
        return;
    }
    const std::optional<QByteArray> kept = keptbeside::keep(name, native, keptbeside::kInterruptedSave);
    if (!kept)
        return;
    records.forget(st);
    leftoversKept_ = refusal::joined(
        leftoversKept_, Reason(Code::InterruptedSaveKept, {refusal::text(nativepath::fromBytes(*kept))}));
}

bool CompoundFileSession::settleLeftoversOnly()
{
    // Nothing is written, but what a killed save left beside the document is
    // settled all the same, as by any save of it. A folder this session
    // found without any save's leftover, and unchanged since (its
    // modification and change times, to the nanosecond), holds none still:
    // a run of saves that write nothing lists a large folder once, not once
    // a file.
    const QByteArray native = nativepath::toBytes(path_);
    struct stat folder {};
    const bool known = ::stat(folderBytes(native).constData(), &folder) == 0;
    const auto same = [&](const struct stat& was) {
        return was.st_dev == folder.st_dev && was.st_ino == folder.st_ino
               && was.st_mtim.tv_sec == folder.st_mtim.tv_sec && was.st_mtim.tv_nsec == folder.st_mtim.tv_nsec
               && was.st_ctim.tv_sec == folder.st_ctim.tv_sec && was.st_ctim.tv_nsec == folder.st_ctim.tv_nsec;
    };
    if (known && std::any_of(quietFolders_.begin(), quietFolders_.end(), same))
        return true;
    if (known && !holdsAnyLeftover(folderBytes(native))) {
        if (quietFolders_.size() >= 64)
            quietFolders_.erase(quietFolders_.begin());
        quietFolders_.push_back(folder);
        return true;
    }
    const leftovers::Records records;
    ReplacingFile out(path_);
    out.renameWith([](const QByteArray&, const QByteArray&) { return false; });
    out.settleLeftoversWith([&](int left, const QByteArray& name) { settleLeftover(left, name, native, records); });
    out.settleLeftovers();
    // What a killed save recorded of the document itself (the original it
    // was to displace, or its new version that took the name) is of no more
    // use: a save that writes would have put its own in its place.
    struct stat document {};
    if (::fstat(fd_, &document) == 0)
        records.forget(document);
    return true;
}

bool CompoundFileSession::createTemporary(Save& save)
{
    // The routine that replaces every file keeps the original's owner, mode
    // and extended attributes (read from the descriptor held since the open)
    // and flushes the new file and the folder; the checks of this writer run
    // as its last step before the replacement.
    ReplacingFile& out = save.out;
    out.keepAttributesOf(fd_);
    // What a save killed while it ran left at its temporary name: it goes
    // when it holds nothing the document does not, else it is kept under a
    // name that says so.
    out.settleLeftoversWith([this, &save](int left, const QByteArray& name) {
        settleLeftover(left, name, save.native, save.records);
    });
    out.renameWith([this, &save](const QByteArray& from, const QByteArray& to) { return exchange(save, from, to); });
    if (!out.open())
        return fail(Reason(out.attributesRefused() ? Code::CannotReplace : Code::CannotCreateTemporary,
                           {refusal::text(out.errorString())}));
    return true;
}

bool CompoundFileSession::copyOriginal(Save& save)
{
    // The copy (the original read once), checked against every piece the
    // open read of it; without a lease, with its digest for the looks at the
    // original before and after the exchange.
    const int temp = save.out.handle();
    if (!sparsecopy::copyFile(fd_, temp, save.size, save.step, save.leased ? nullptr : &save.copied))
        return fail(save.wanted ? kOpenForWriting : errnoReason(Code::CannotWriteTemporary));
    for (const NotingSource::Read& r : noted_->source->reads()) {
        QByteArray piece(qsizetype(r.length), '\0');
        if (!descriptorio::readAt(temp, piece.data(), r.length, r.offset)
            || contentdigest::of(piece.constData(), std::size_t(r.length)) != r.digest)
            return fail(kChangedMeanwhile);
    }
    return true;
}

bool CompoundFileSession::writeStreams(Save& save)
{
    // The new streams, over the copy.
    const int temp = save.out.handle();
    const QMap<int, QByteArray>& streams = save.streams;
    QString why;
    auto model = cfb::CompoundFile::parseForWriting(sourceOver(temp, save.size, false), &why);
    if (!model)
        return fail(kChangedMeanwhile);
    // How every other stream lies in the file, to be found the same after.
    std::unordered_map<int, std::uint64_t> layouts;
    for (int i = 1; i < model->entries().size(); ++i) {
        if (model->entries()[i].type != cfb::EntryType::Stream || streams.contains(i))
            continue;
        // Progress and a look at the lease between streams, so that a file
        // of long streams neither keeps the window unpainted nor a waiting
        // program waiting while they are walked.
        if (i < file_->entries().size() && !save.step(walkOf(save, i)))
            return fail(kOpenForWriting);
        // A stream that cannot be read whole (its chain broken or leaving
        // the file) could not be told unchanged afterwards: such a damaged
        // file is not rewritten.
        const auto pieces = model->streamPieces(i, &why);
        const bool inFile = pieces && std::all_of(pieces->begin(), pieces->end(), [&](const cfb::CompoundFile::Piece& p) {
            return p.offset <= model->size() && p.length <= model->size() - p.offset;
        });
        if (!inFile)
            return fail(Reason(Code::DamagedStream, {refusal::name(model->entries()[i].name),
                                                     pieces ? Reason(Code::StreamRunsPastEnd) : refusal::text(why)}));
        layouts[i] = contentdigest::of(reinterpret_cast<const char*>(pieces->data()),
                              pieces->size() * sizeof(cfb::CompoundFile::Piece));
    }
    for (auto it = streams.cbegin(); it != streams.cend(); ++it) {
        if (!model->writeStream(it.key(), it.value(), &why))
            return fail(Reason(Code::CannotRewriteSet, {refusal::text(why)}));
    }
    const std::vector<cfb::CompoundFile::Change> changes = model->changes();
    // From here on, the temporary file is no copy of the original.
    save.records.keep(temp, opened_, changes, save.size, std::int64_t(model->size()));
    for (const cfb::CompoundFile::Change& c : changes) {
        if (!calls_->writeAt(temp, std::int64_t(c.offset), c.bytes))
            return fail(errnoReason(Code::CannotWriteTemporary));
    }
    if (model->size() != std::uint64_t(save.size) && ::ftruncate(temp, off_t(model->size())) != 0)
        return fail(errnoReason(Code::CannotWriteTemporary));
    for (const cfb::CompoundFile::Change& c : changes) {
        if (calls_->readBack(temp, std::int64_t(c.offset), c.bytes.size()) != c.bytes)
            return fail(Reason(Code::TemporaryReadsBackWrong));
    }
    // The model read the copy through a descriptor of its own, opened for
    // writing: while one stays open, no lease can be taken on the new file.
    model.reset();
    const auto walked = [&](int i) {
        return i < file_->entries().size() ? save.step(walkOf(save, i)) : save.step(0);
    };
    return verify(temp, streams, changes, layouts, save.check, walked);
}

QString CompoundFileSession::lastLook(Save& save)
{
    calls_->beforeLastLook();
    // Another program may have saved the file while this one was being
    // built: looked at once more before the replacement, which then checks
    // the original it displaces.
    struct stat last {};
    if (save.leased && (save.wanted || !save.lease.intact()))
        save.refused = kOpenForWriting;
    else if (::stat(save.native.constData(), &last) != 0)
        save.refused = errnoReason(Code::FileGone);
    else if (!unchanged(last, opened_))
        save.refused = kChangedMeanwhile;
    // Without a lease its bytes too: a write in the same tick of the clock
    // leaves its times as they were. Checked before the exchange as well as
    // after, so that the new file seldom shows at the name only to be taken
    // back.
    else if (!save.leased && sparsecopy::digestFile(fd_, save.size, save.step) != save.copied)
        save.refused = kChangedMeanwhile;
    else if (save.heldForWriting())
        save.refused = kOpenForWriting;
    return refusal::englishText(save.refused);
}

bool CompoundFileSession::exchange(Save& save, const QByteArray& from, const QByteArray& to)
{
    NewFileWatch fresh(from);
    calls_->watchingNewFile(fresh.descriptor());
    bool exchanged = false;
    if (!calls_->replace(from, to, &exchanged))
        return false;
    if (!exchanged)
        return true;
    // `from` now names the original. Had another program written to it
    // since it was copied, asked to (breaking the lease), or put another
    // file at its name since the last look, it goes back.
    if (displacedUnchanged(save, from)) {
        ::unlink(from.constData());
        // A program whose open of the original was under way at the
        // exchange, and asked for writing only now, writes into a file
        // without a name: said, as nothing can keep it now.
        save.openedAtRemoval = save.leased && !save.lease.intact();
        return true;
    }
    return putBack(save, from, to, fresh.writtenTo());
}

bool CompoundFileSession::displacedUnchanged(Save& save, const QByteArray& from)
{
    // Its size and modification time are looked at first: a change they
    // show sends it back at once, so the new file stands at the name for as
    // short a time as possible; without a lease its bytes are read only when
    // they show none, and then its times once more.
    struct stat displaced {};
    struct stat held {};
    const bool same = ::lstat(from.constData(), &displaced) == 0 && displaced.st_dev == opened_.st_dev
                      && displaced.st_ino == opened_.st_ino && ::fstat(fd_, &held) == 0
                      && held.st_size == opened_.st_size && held.st_mtim.tv_sec == opened_.st_mtim.tv_sec
                      && held.st_mtim.tv_nsec == opened_.st_mtim.tv_nsec;
    if (save.leased) {
        save.wanted = save.wanted || !save.lease.intact();
        return same && !save.wanted;
    }
    if (!same || sparsecopy::digestFile(fd_, save.size, save.step) != save.copied)
        return false;
    struct stat after {};
    const bool keep = ::fstat(fd_, &after) == 0 && unchanged(after, held) && ::lstat(from.constData(), &displaced) == 0
                      && displaced.st_dev == opened_.st_dev && displaced.st_ino == opened_.st_ino;
    // A program that holds it open for writing would write into a file
    // without a name once it goes.
    save.heldElsewhere = keep && save.heldForWriting();
    return keep && !save.heldElsewhere;
}

bool CompoundFileSession::putBack(Save& save, const QByteArray& from, const QByteArray& to, bool newWrittenTo)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) != 0) {
        // The new file stays in place; the other program's file is kept
        // under the temporary name rather than lost.
        save.refused = Reason(Code::ChangedWhileSaved, {refusal::text(nativepath::fromBytes(from))});
        return true;
    }
    // The original is back at its name: a program waiting to write it goes
    // on there.
    save.lease.release();
    save.refused = save.wanted || save.heldElsewhere ? kOpenForWriting : kChangedMeanwhile;
    // What another program wrote into the new file while it stood at the
    // name is kept beside the original, never removed with it.
    if (newWrittenTo) {
        const std::optional<QByteArray> kept = keptbeside::keep(from, to);
        save.refused = refusal::joined(
            save.refused, Reason(Code::NewVersionKept, {refusal::text(nativepath::fromBytes(kept.value_or(from)))}));
        if (!kept) {
            save.newAtTemporaryName = true;
            return true; // the temporary name stays
        }
    }
    errno = EAGAIN;
    return false;
}

bool CompoundFileSession::finishSave(Save& save, bool committed)
{
    if (!committed)
        return fail(save.refused.isEmpty() ? Reason(Code::CannotReplace, {refusal::text(save.out.errorString())})
                                           : save.refused);
    // Released before the descriptor it is taken on is closed.
    save.lease.release();
    if (save.newAtTemporaryName) {
        // The original went back, the new file kept under its temporary name.
        const Reason keep = save.refused;
        close();
        return fail(keep);
    }
    replaced_ = true;
    report(save.work, save.work);
    // Letting the original go gives its room back to the file system, which
    // takes a while for a large file: told done once more after it.
    const auto letGo = [&] {
        close();
        report(save.work, save.work);
    };
    if (!save.refused.isEmpty()) {
        // Replaced, but another program's version could not be put back.
        const Reason keep = save.refused;
        letGo();
        return fail(keep);
    }
    if (save.openedAtRemoval) {
        letGo();
        return fail(Reason(Code::SavedButOpenedMeanwhile));
    }

    // Go on with the new file, as if it had just been opened.
    const QString keepPath = path_;
    if (!openForWriting(keepPath)) {
        Reason reason = reason_;
        close();
        reason_ = Reason(Code::SavedButNotReopened, {std::move(reason)});
    }
    report(save.work, save.work);
    return true;
}

bool CompoundFileSession::verify(int temp, const QMap<int, QByteArray>& streams,
                                 const std::vector<cfb::CompoundFile::Change>& changes,
                                 const std::unordered_map<int, std::uint64_t>& layouts, const ContentCheck& check,
                                 const std::function<bool(int index)>& walked)
{
    struct stat st {};
    if (::fstat(temp, &st) != 0)
        return fail(errnoReason(Code::CannotReadTemporary));
    QString why;
    const auto after = cfb::CompoundFile::parse(sourceOver(temp, std::int64_t(st.st_size), true), &why);
    if (!after)
        return fail(Reason(Code::NewFileUnreadable, {refusal::text(why)}));
    // The header may differ only in the allocation-table counts and lists.
    if (!changes.empty() && changes.front().offset == 0) {
        const QByteArray& before = changes.front().before;
        const QByteArray& now = changes.front().bytes;
        if (before.left(44) != now.left(44) || before.mid(48, 12) != now.mid(48, 12))
            return fail(Reason(Code::NewHeaderDiffers));
    }
    const auto& was = file_->entries();
    const auto& now = after->entries();
    if (was.size() != now.size())
        return fail(Reason(Code::NewDirectoryDiffers));
    // The blocks written, by their place in the file.
    std::unordered_map<std::uint64_t, const cfb::CompoundFile::Change*> written;
    for (const cfb::CompoundFile::Change& c : changes)
        written[c.offset / after->sectorSize()] = &c;
    for (int i = 0; i < was.size(); ++i) {
        // Start sector (116) and size (120) may change for the rewritten
        // streams and the root entry (the mini stream); nothing else may.
        const bool moves = i == 0 || streams.contains(i);
        const qsizetype compare = moves ? 116 : 128;
        if (was[i].raw.left(compare) != now[i].raw.left(compare))
            return fail(Reason(Code::NewDirectoryEntryDiffers, {refusal::text(QString::number(i))}));
        if (was[i].type != cfb::EntryType::Stream)
            continue;
        if (!walked(i))
            return fail(kOpenForWriting);
        if (streams.contains(i)) {
            const auto content = after->readStream(i);
            if (!content || *content != streams[i])
                return fail(Reason(Code::RewrittenSetUnreadable));
            if (Reason problem = check(i, *content); !problem.isEmpty())
                return fail(problem);
            continue;
        }
        // Any other stream lies where it lay, and the bytes of it that share
        // a written block are those it had.
        const auto pieces = after->streamPieces(i);
        const auto layout = layouts.find(i);
        const bool sameLayout =
            pieces && layout != layouts.end()
            && contentdigest::of(reinterpret_cast<const char*>(pieces->data()),
                        pieces->size() * sizeof(cfb::CompoundFile::Piece))
                   == layout->second;
        if (!sameLayout)
            return fail(Reason(Code::StreamWouldChange, {refusal::name(was[i].name)}));
        for (const cfb::CompoundFile::Piece& p : *pieces) {
            const auto block = written.find(p.offset / after->sectorSize());
            if (block == written.end())
                continue;
            const qsizetype at = qsizetype(p.offset - block->second->offset);
            if (block->second->before.mid(at, qsizetype(p.length)) != block->second->bytes.mid(at, qsizetype(p.length)))
                return fail(Reason(Code::StreamWouldChange, {refusal::name(was[i].name)}));
        }
    }
    return true;
}
