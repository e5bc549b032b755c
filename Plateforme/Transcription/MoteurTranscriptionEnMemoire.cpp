/*
 * Plays a scripted transcription instead of recognising speech, and records how it was driven. The
 * engine hands a copy of its script to each analysis it creates, along with a Journal that both
 * hold, so the record can be read after the analysis is gone. Results are called back directly
 * from fournir and finaliser, on the caller's thread, as the supplied audio reaches their scripted
 * times.
 */
#include "Plateforme/Transcription/MoteurTranscriptionEnMemoire.h"

#include <algorithm>

namespace Plateforme {

std::int64_t MoteurTranscriptionEnMemoire::Journal::trames() const {
    std::int64_t n = 0;
    for (const auto& b : blocs)
        n += b.trames();
    return n;
}

void MoteurTranscriptionEnMemoire::Loquet::ouvrir() {
    {
        std::lock_guard verrou(m_);
        ouvert_ = true;
    }
    cv_.notify_all();
}

bool MoteurTranscriptionEnMemoire::Loquet::attendre(std::chrono::milliseconds ms) {
    // Gives true once the latch is open, at once if it already was, and false when the time runs
    // out first.
    std::unique_lock verrou(m_);
    return cv_.wait_for(verrou, ms, [this] { return ouvert_; });
}

namespace {

using Blocage = MoteurTranscriptionEnMemoire::Blocage;

class AnalyseEnMemoire final : public AnalyseMoteur {
public:
    AnalyseEnMemoire(std::shared_ptr<MoteurTranscriptionEnMemoire::Journal> journal, FormatMoteur format,
                     std::vector<MoteurTranscriptionEnMemoire::Prevu> prevus, std::optional<double> echecA,
                     QString texteEchec, bool pendante, std::optional<QString> refus, Blocage blocage,
                     std::shared_ptr<MoteurTranscriptionEnMemoire::Loquet> loquet)
        : journal_(std::move(journal)),
          format_(format),
          prevus_(std::move(prevus)),
          echecA_(echecA),
          texteEchec_(std::move(texteEchec)),
          pendante_(pendante || blocage != Blocage::aucun),
          refus_(std::move(refus)),
          blocage_(blocage),
          loquet_(std::move(loquet)) {
        // fournir consumes from the front, so the order must follow time; the stable sort keeps
        // scripted order between results of equal time.
        std::stable_sort(prevus_.begin(), prevus_.end(), [](auto& a, auto& b) { return a.temps < b.temps; });
        if (blocage_ == Blocage::auDemarrage)
            prevus_.clear();
    }

    ~AnalyseEnMemoire() override {
        // A blocked analysis that was started holds its destruction until the latch opens or
        // kSecoursMs passes; detruite is set only after that wait.
        if (blocage_ != Blocage::aucun && journal_->demarree)
            loquet_->attendre(std::chrono::milliseconds(MoteurTranscriptionEnMemoire::kSecoursMs));
        journal_->detruite = true;
    }

    bool demarrer(SurResultat surResultat, SurEchec surEchec, QString* erreur) override {
        surResultat_ = std::move(surResultat);
        surEchec_ = std::move(surEchec);
        // A refusal leaves demarree false, so a later finaliser answers false and the destructor
        // does not wait.
        if (refus_) {
            if (erreur)
                *erreur = *refus_;
            return false;
        }
        journal_->demarree = true;
        return true;
    }

    void fournir(BlocMoteur bloc) override {
        if (journal_->entreeFinie || journal_->annulee || echoue_)
            return;
        // End of the block in engine seconds, computed before the block is moved away: debut 16000
        // plus 8000 frames at 16000 gives 1.5, which releases results timed up to 1.5.
        const double fin = double(bloc.debut + bloc.trames()) / format_.debit;
        journal_->blocs.push_back(std::move(bloc));
        // Blocks supplied before the start are recorded but release nothing.
        if (!journal_->demarree)
            return;
        // The failure time is a strict limit: with echecA at 1.0, a result at 0.9 goes out but one
        // at 1.0 does not.
        while (!prevus_.empty() && prevus_.front().temps <= fin && (!echecA_ || prevus_.front().temps < *echecA_)) {
            auto r = std::move(prevus_.front().resultat);
            prevus_.erase(prevus_.begin());
            if (surResultat_)
                surResultat_(r);
        }
        if (echecA_ && *echecA_ <= fin) {
            // Set before the callback, and later blocks are then ignored, so the failure is
            // reported once.
            echoue_ = true;
            if (surEchec_)
                surEchec_(texteEchec_);
        }
    }

    void finirEntree() override { journal_->entreeFinie = true; }

    void finaliser(std::function<void(bool)> fini) override {
        journal_->entreeFinie = true;
        journal_->finalisationDemandee = true;
        if (journal_->annulee || echoue_ || !journal_->demarree) {
            if (fini)
                fini(false);
            return;
        }
        // The callback is kept unanswered here; annuler is what later calls it, with false.
        if (pendante_) {
            fini_ = std::move(fini);
            return;
        }
        // Whatever is left goes out whatever its time, even past the end of the supplied audio.
        for (auto& p : prevus_)
            if (surResultat_)
                surResultat_(p.resultat);
        prevus_.clear();
        journal_->finalisee = true;
        if (fini)
            fini(true);
    }

    void annuler() override {
        if (journal_->annulee)
            return;
        journal_->annulee = true;
        surResultat_ = {};
        surEchec_ = {};
        // Emptying fini_ before the call ensures the pending callback runs at most once.
        if (auto f = std::exchange(fini_, {}))
            f(false);
    }

private:
    std::shared_ptr<MoteurTranscriptionEnMemoire::Journal> journal_;
    FormatMoteur format_;
    std::vector<MoteurTranscriptionEnMemoire::Prevu> prevus_;
    std::optional<double> echecA_;
    QString texteEchec_;
    // Also true for any Blocage other than aucun.
    bool pendante_;
    std::optional<QString> refus_;
    Blocage blocage_;
    std::shared_ptr<MoteurTranscriptionEnMemoire::Loquet> loquet_;
    bool echoue_ = false;
    SurResultat surResultat_;
    SurEchec surEchec_;
    std::function<void(bool)> fini_;
};

}  // namespace

std::optional<QString> MoteurTranscriptionEnMemoire::equivalente(const QString& id) const {
    // A scripted answer takes precedence over the offered languages, and an empty one means no
    // equivalent.
    if (equivalenteScript)
        return equivalenteScript->isEmpty() ? std::nullopt : equivalenteScript;
    for (const auto& l : offertes)
        if (l == id)
            return l;
    return std::nullopt;
}

std::optional<FormatMoteur> MoteurTranscriptionEnMemoire::formatVoulu(const QString&) const {
    std::lock_guard verrou(m_);
    ++demandesDeFormat_;
    return format;
}

std::unique_ptr<AnalyseMoteur> MoteurTranscriptionEnMemoire::creerAnalyse(const QString& id) {
    auto journal = std::make_shared<Journal>();
    journal->langue = id;
    {
        std::lock_guard verrou(m_);
        analyses_.push_back(journal);
    }
    // Without a scripted format the analysis counts time with the default one, at 16000 frames per
    // second.
    return std::make_unique<AnalyseEnMemoire>(journal, format.value_or(FormatMoteur{}), resultats, echecA, texteEchec,
                                              finalisationPendante, refusAuDemarrage, blocage, loquet);
}

void MoteurTranscriptionEnMemoire::rendre(const QString& id) {
    std::lock_guard verrou(m_);
    // Recorded even when the language was not reserved.
    rendues_.push_back(id);
    std::erase(reserveesScript, id);
}

InstallationModele MoteurTranscriptionEnMemoire::installer(const QString& id) {
    std::lock_guard verrou(m_);
    installations_.push_back(id);
    // Repeated requests are all recorded, but a language enters installees only once, and only
    // when the scripted reply is a success.
    if (reponseInstallation.genre == InstallationModele::Genre::installe &&
        std::find(installees.begin(), installees.end(), id) == installees.end())
        installees.push_back(id);
    return reponseInstallation;
}

int MoteurTranscriptionEnMemoire::demandesDeFormat() const {
    std::lock_guard verrou(m_);
    return demandesDeFormat_;
}

std::vector<QString> MoteurTranscriptionEnMemoire::rendues() const {
    std::lock_guard verrou(m_);
    return rendues_;
}

std::vector<QString> MoteurTranscriptionEnMemoire::installations() const {
    std::lock_guard verrou(m_);
    return installations_;
}

std::vector<std::shared_ptr<MoteurTranscriptionEnMemoire::Journal>> MoteurTranscriptionEnMemoire::analyses() const {
    std::lock_guard verrou(m_);
    // The list is a copy, but its journals are the live ones the analyses keep writing to.
    return analyses_;
}

}  // namespace Plateforme
