#include "xmlexport/lecture_anticipee.h"

#include "platform/text_budget.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

QString cheminFichier(const QString& folder, const folderenum::FolderEntry& entry)
{
    // The path keeps the name's bytes; documents show the name as text.
    return folderenum::joinPath(folder, entry.pathName.isEmpty() ? entry.name : entry.pathName);
}

QString sousDossierParcouru(const QString& folder, const folderenum::FolderEntry& entry)
{
    if (entry.isSymlink || entry.name.startsWith(u'.'))
        return {};
    return cheminFichier(folder, entry) + u'/';
}

class LectureAnticipee::Impl {
public:
    Impl(const folderenum::FolderSource& dossiers, const QString& racine, std::int32_t dernierId, int threads,
         qsizetype plafondTexte, const std::function<std::unique_ptr<Preparateur>()>& nouveau)
        : dossiers_(dossiers), fenetre_(std::size_t(64) * std::size_t(threads)),
          emplacements_(fenetre_), travailleurs_(threads - 1), idSoumis_(dernierId),
          plafondTexte_(std::max<qsizetype>(1, plafondTexte)), budget_(kPartsBudget * plafondTexte_)
    {
        pile_.push_back({racine, 0});
        soi_ = nouveau();
        threads_.reserve(std::size_t(travailleurs_));
        for (int i = 0; i < travailleurs_; ++i)
            threads_.emplace_back([this, p = nouveau()] { travailler(*p); });
    }

    ~Impl()
    {
        {
            const std::lock_guard<std::mutex> l(verrou_);
            annule_.store(true);
            fin_ = true;
            prochain_ = soumis_;
        }
        budget_.wake();
        travail_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // The next folder in document order, listed; null after the last. The
    // folder given before is let go.
    DossierPrevu* dossierSuivant()
    {
        if (courantPris_) {
            prevus_.pop_front();
            if (aSoumettre_ > 0)
                --aSoumettre_;
            courantPris_ = false;
        }
        if (prevus_.empty() && !listerSuivant())
            return nullptr;
        courantPris_ = true;
        remplirSiBas();
        return prevus_.front().get();
    }

    // The prepared element of the next regular file in document order.
    Emplacement& prendre()
    {
        remplirSiBas();
        const std::int64_t seq = pris_;
        Emplacement& e = emplacement(seq);
        while (!e.pret.load(std::memory_order_acquire)) {
            std::unique_lock<std::mutex> l(verrou_);
            if (prochain_ < soumis_) {
                // Rather than wait, prepare the next file nobody has taken.
                const std::int64_t s = prochain_++;
                l.unlock();
                executer(s, *soi_, true);
                continue;
            }
            attente_.store(seq);
            ecrivain_.wait(l, [&] { return e.pret.load(); });
            attente_.store(-1);
        }
        return e;
    }

    // The element taken by prendre() was written: its place is free.
    void rendre(Emplacement& e)
    {
        e.lignes.clear();
        e.commentaires = false;
        e.lecturesCourtes.clear();
        e.textesCoupes.clear();
        e.tache = Tache();
        e.pret.store(false, std::memory_order_relaxed);
        ++pris_;
        // A worker may wait for this share, or for its file to come next.
        budget_.give(std::exchange(e.part, 0));
    }

    // Drops every file not yet taken and waits for the workers.
    void abandonner()
    {
        std::unique_lock<std::mutex> l(verrou_);
        annule_.store(true);
        prochain_ = soumis_;
        budget_.wake();
        ecrivain_.wait(l, [&] { return actifs_ == 0; });
    }

private:
    Emplacement& emplacement(std::int64_t seq) { return emplacements_[std::size_t(seq) % fenetre_]; }

    // Lists the next folder of the walk, in document order.
    bool listerSuivant()
    {
        if (pile_.empty())
            return false;
        auto d = std::make_unique<DossierPrevu>();
        d->chemin = std::move(pile_.back().first);
        d->profondeur = pile_.back().second;
        pile_.pop_back();
        d->entrees = dossiers_.list(d->chemin).entries;
        // The sub-folders go on the stack last first, so the first comes next.
        const auto dessous = std::ptrdiff_t(pile_.size());
        for (const folderenum::FolderEntry& entry : d->entrees) {
            if (!entry.isDirectory)
                continue;
            QString chemin = sousDossierParcouru(d->chemin, entry);
            if (!chemin.isEmpty())
                pile_.push_back({std::move(chemin), d->profondeur + 1});
        }
        std::reverse(pile_.begin() + dessous, pile_.end());
        prevus_.push_back(std::move(d));
        return true;
    }

    // Files are handed out half a window at a time: a wake-up per file or per
    // folder of one file would cost the workers more than they save.
    void remplirSiBas()
    {
        if (pris_ >= soumis_ || soumis_ - pris_ < std::int64_t(fenetre_ / 2))
            remplir();
    }

    // Hands out files up to the window beyond the one being written, listing
    // folders ahead as far as needed (and not too many of them).
    void remplir()
    {
        const std::int64_t avant = soumis_;
        std::int64_t soumis = soumis_;
        while (soumis - pris_ < std::int64_t(fenetre_)) {
            if (aSoumettre_ == prevus_.size()) {
                if (prevus_.size() > 4 * fenetre_ || !listerSuivant())
                    break;
            }
            DossierPrevu& d = *prevus_[aSoumettre_];
            if (!d.idCompte) {
                d.idCompte = true;
                ++idSoumis_;
            }
            // Every entry up to the next regular file that does not fit is
            // looked at, so the ids stay counted.
            while (d.soumises < d.entrees.size()) {
                const folderenum::FolderEntry& entry = d.entrees[d.soumises];
                if (!entry.isDirectory && entry.isRegularFile && soumis - pris_ >= std::int64_t(fenetre_))
                    break;
                ++d.soumises;
                if (entry.isDirectory)
                    continue;
                ++idSoumis_;
                if (!entry.isRegularFile)
                    continue;
                Tache& t = emplacement(soumis).tache;
                t.dossier = d.chemin;
                t.entree = entry;
                t.id = idSoumis_;
                ++soumis;
            }
            if (d.soumises == d.entrees.size())
                ++aSoumettre_;
        }
        if (soumis == avant)
            return;
        {
            const std::lock_guard<std::mutex> l(verrou_);
            soumis_ = soumis;
        }
        if (soumis - avant >= travailleurs_)
            travail_.notify_all();
        else
            for (std::int64_t i = avant; i < soumis; ++i)
                travail_.notify_one();
    }

    // Prepares file `seq` once its share of the text budget is taken: the
    // texts of a file are never longer than the file, nor than the text cap.
    // A worker waits for its share unless its file is the next to be written
    // (that file must come, or the shares held by the files after it would
    // never be given back); the calling thread, which gives shares back by
    // writing, never waits.
    void executer(std::int64_t seq, Preparateur& p, bool appelant = false)
    {
        Emplacement& e = emplacement(seq);
        const std::int64_t besoin = std::min<std::int64_t>(std::max<std::int64_t>(0, e.tache.entree.size), plafondTexte_);
        e.part = budget_.take(besoin, [&] { return appelant || pris_.load() == seq || annule_.load(); });
        if (!annule_.load(std::memory_order_relaxed))
            p.preparer(e);
        e.pret.store(true);
        if (attente_.load() == seq) {
            const std::lock_guard<std::mutex> l(verrou_);
            ecrivain_.notify_all();
        }
    }

    void travailler(Preparateur& p)
    {
        std::unique_lock<std::mutex> l(verrou_);
        for (;;) {
            travail_.wait(l, [&] { return fin_ || prochain_ < soumis_; });
            if (fin_)
                return;
            // A share of what is waiting, so every worker gets some.
            const std::int64_t libres = soumis_ - prochain_;
            const std::int64_t n = std::clamp<std::int64_t>(libres / (2 * travailleurs_), 1, 16);
            const std::int64_t debut = prochain_;
            prochain_ += n;
            ++actifs_;
            l.unlock();
            for (std::int64_t s = debut; s < debut + n; ++s)
                executer(s, p);
            l.lock();
            if (--actifs_ == 0 && annule_.load())
                ecrivain_.notify_all();
        }
    }

    const folderenum::FolderSource& dossiers_;
    const std::size_t fenetre_;
    std::vector<Emplacement> emplacements_;
    const int travailleurs_;

    // The walk, on the calling thread only.
    std::vector<std::pair<QString, int>> pile_; // folders still to list, the next at the back
    std::deque<std::unique_ptr<DossierPrevu>> prevus_; // listed; the front is being written
    std::size_t aSoumettre_ = 0;  // the listed folder whose files are handed out next
    bool courantPris_ = false;
    std::int32_t idSoumis_;       // the last id met while handing out
    std::atomic<std::int64_t> pris_{0}; // the next file the calling thread writes

    std::mutex verrou_;
    std::condition_variable travail_;  // workers wait for files
    std::condition_variable ecrivain_; // the calling thread waits for a file or the end
    std::int64_t soumis_ = 0;   // files handed out
    std::int64_t prochain_ = 0; // the next file no thread has taken
    int actifs_ = 0;            // workers preparing files
    bool fin_ = false;
    std::atomic<bool> annule_{false};
    std::atomic<std::int64_t> attente_{-1}; // the file the calling thread waits for

    // Shares of the text budget: a few texts at the cap at once.
    static constexpr std::int64_t kPartsBudget = 2;
    const qsizetype plafondTexte_;
    TextBudget budget_;

    std::unique_ptr<Preparateur> soi_; // the calling thread's own
    std::vector<std::thread> threads_;
};

LectureAnticipee::LectureAnticipee(const folderenum::FolderSource& dossiers, const QString& racine,
                                   std::int32_t dernierId, int threads, qsizetype plafondTexte,
                                   const std::function<std::unique_ptr<Preparateur>()>& nouveau)
    : d_(std::make_unique<Impl>(dossiers, racine, dernierId, threads, plafondTexte, nouveau))
{
}

LectureAnticipee::~LectureAnticipee() = default;

DossierPrevu* LectureAnticipee::dossierSuivant()
{
    return d_->dossierSuivant();
}

Emplacement& LectureAnticipee::prendre()
{
    return d_->prendre();
}

void LectureAnticipee::rendre(Emplacement& e)
{
    d_->rendre(e);
}

void LectureAnticipee::abandonner()
{
    d_->abandonner();
}
