/*
 * Runs live transcription for one voice: audio blocks enter a pump that converts and positions
 * them, the engine's analysis reports results through callbacks, and the pump maps their times
 * onto the meeting clock. Preparation creates the pump once and starting reuses it; ending closes
 * the input, awaits finalisation without blocking the thread, then cancels. The pump and its owner
 * share one analysis object. Static helpers list, name, check and install language models through
 * the engine.
 */
#include "Core/Transcription/TranscriptionLive.h"

#include "Core/Annulation.h"
#include "Core/Captation/Regles.h"

#include <QtCore/QCollator>
#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QLoggingCategory>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

using Plateforme::FormatMoteur;

Q_LOGGING_CATEGORY(journalTranscription, "fr.quorel.assistant.transcription")

ErreurTranscription::ErreurTranscription(Cas cas, QString remede)
    : cas_(cas), remede_(std::move(remede)), texte_(description().toUtf8()) {}

// The constructor calls this while building texte_, so remede_ has to stay declared before texte_
// in the class; otherwise it would be read before it exists.
QString ErreurTranscription::description() const {
    QString texte = QStringLiteral("Le modèle de transcription n'a pas publié de format audio utilisable.");
    if (!remede_.isEmpty())
        texte += u' ' + remede_;
    return texte;
}

TranscriptionLive::TranscriptionLive(QString locale, Plateforme::MoteurTranscription& moteur)
    : locale_(std::move(locale)),
      moteur_(moteur),
      analyseur_(Plateforme::partagerAnalyse(moteur.creerAnalyse(locale_))) {}

TranscriptionLive::~TranscriptionLive() {
    if (analyseur_)
        analyseur_->annuler();
}

// Later calls return the same pump, so its frame count and time map survive. On failure nothing is
// stored, and the next call asks the engine for a format again.
std::shared_ptr<PompeAudio> TranscriptionLive::preparerMaintenant() {
    if (pompe_)
        return pompe_;
    auto format = moteur_.formatVoulu(locale_);
    if (!format || !analyseur_) {
        // The remedy is attached when the locale is not among the installed ones. If the model is
        // installed and preparation still fails, the message stays without advice.
        const auto installees = moteur_.languesInstallees();
        const bool absent = std::find(installees.begin(), installees.end(), locale_) == installees.end();
        throw ErreurTranscription(ErreurTranscription::Cas::formatIndisponible,
                                  absent ? moteur_.remede(locale_) : QString());
    }
    formatAttendu_ = format;
    pompe_ = std::make_shared<PompeAudio>(analyseur_, *format);
    return pompe_;
}

QCoro::Task<std::shared_ptr<PompeAudio>> TranscriptionLive::preparer() {
    co_return preparerMaintenant();
}

QCoro::Task<> TranscriptionLive::demarrer(SurResultat surResultat, SurEchec surEchec) {
    preparerMaintenant();
    // Les rappels de l'analyse : le résultat tel quel, ses mots en jalons
    // quand il est définitif ; un échec finit l'entrée, puis se dit une fois.
    std::weak_ptr<Plateforme::AnalyseMoteur> faible = analyseur_;
    // Runs on the analysis thread. Word timings are copied for final results alone, so a
    // provisional result arrives with empty jalons; times are still engine seconds here.
    auto surResultatMoteur = [surResultat = std::move(surResultat)](const Plateforme::ResultatMoteur& r) {
        Resultat x{r.texte, r.debut, r.fin, r.final, {}};
        if (r.final)
            for (const auto& m : r.mots)
                x.jalons.push_back({m.texte, m.debut, m.fin});
        if (surResultat)
            surResultat(x);
    };
    // The flag is shared so that copies of the callback agree on it: exchange returns false to the
    // first failure and true to later ones, which stay silent.
    auto dit = std::make_shared<std::atomic<bool>>(false);
    // The analysis is captured weakly because it receives this callback; a strong pointer stored
    // inside it would keep it alive through itself.
    auto surEchecMoteur = [faible, dit, surEchec = std::move(surEchec)](const QString& texte) {
        if (auto a = faible.lock())
            a->finirEntree();
        if (!dit->exchange(true) && surEchec)
            surEchec(texte);
    };
    QString erreur;
    if (!analyseur_->demarrer(std::move(surResultatMoteur), std::move(surEchecMoteur), &erreur))
        throw RefusDAnalyse(erreur);
    co_return;
}

namespace {

// L'attente d'une finalisation qui se termine sur un autre fil : la reprise
// passe par la boucle du fil principal.
struct Finalisation {
    // Guards finie and attente together, since the finalising thread and the awaiting coroutine
    // both touch them.
    std::mutex m;
    bool finie = false;
    std::coroutine_handle<> attente;
};

struct AttenteFinalisation {
    std::shared_ptr<Finalisation> f;
    bool await_ready() const noexcept {
        std::lock_guard verrou(f->m);
        return f->finie;
    }
    // finie is checked again under the lock because finalisation may end between await_ready and
    // this call. Returning false then resumes at once; storing the handle instead would leave it
    // waiting for a callback that has already passed.
    bool await_suspend(std::coroutine_handle<> h) noexcept {
        std::lock_guard verrou(f->m);
        if (f->finie)
            return false;
        f->attente = h;
        return true;
    }
    void await_resume() const noexcept {}
};

}  // namespace

QCoro::Task<bool> finaliserAnalyse(std::shared_ptr<Plateforme::AnalyseMoteur> analyse, QObject* borne) {
    auto f = std::make_shared<Finalisation>();
    auto reussie = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::Connection surDepart;
    if (borne) {
        std::weak_ptr<Plateforme::AnalyseMoteur> faible = analyse;
        surDepart = QObject::connect(borne, &QObject::destroyed, [faible] {
            if (auto a = faible.lock())
                a->annuler();
        });
    }
    analyse->finaliser([f, reussie](bool ok) {
        // Stored before finie is set, so a coroutine that sees finie also reads the right outcome.
        reussie->store(ok);
        std::coroutine_handle<> h;
        {
            std::lock_guard verrou(f->m);
            f->finie = true;
            // The handle is taken out under the lock, so it can be resumed at most once. It stays
            // null when the callback ran before the coroutine suspended, and no resumption is
            // queued in that case.
            h = std::exchange(f->attente, {});
        }
        if (h)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    });
    AttenteFinalisation attente{f};
    co_await attente;
    // From here the departure of borne no longer cancels the analysis. Without a borne the
    // connection is empty and disconnecting does nothing.
    QObject::disconnect(surDepart);
    co_return reussie->load();
}

QCoro::Task<> TranscriptionLive::terminer(QObject* borne) {
    // This local pointer keeps the analysis alive across the wait, and nothing after it reads a
    // member, so the coroutine does not need the object once suspended.
    auto analyse = analyseur_;
    if (!analyse)
        co_return;
    analyse->finirEntree();
    co_await finaliserAnalyse(analyse, borne);
    analyse->annuler();
}

// Les langues

QString TranscriptionLive::languePreferee() {
    // La langue et la région, sans l'écriture que Qt ajoute ("fr-Latn-FR").
    const QLocale locale;
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return QStringLiteral("fr-FR");
    // QLocale::name() gives the language and region joined by an underscore, so "fr_CA" becomes
    // "fr-CA".
    return locale.name().replace(u'_', u'-');
}

namespace {

QString nomDeLangue(const QString& id) {
    UErrorCode statut = U_ZERO_ERROR;
    const auto locale = icu::Locale::forLanguageTag(id.toStdString(), statut);
    if (U_FAILURE(statut) || locale.isBogus() || QString::fromLatin1(locale.getLanguage()).isEmpty())
        return id;
    // L'interface est en français, quelle que soit la langue du système.
    const icu::Locale ici("fr");
    icu::UnicodeString nom;
    locale.getDisplayName(ici, nom);
    // Sans nom français de la langue, ICU rend le code lui-même.
    icu::UnicodeString langue;
    locale.getDisplayLanguage(ici, langue);
    const auto texteDe = [](const icu::UnicodeString& s) {
        // Both sides hold UTF-16, so the buffer is reinterpreted as is. The length is passed
        // because getBuffer() does not promise a terminating null.
        return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
    };
    // The language name is tested apart from the full name, which may look translated thanks to
    // its region alone. For "fr-FR", "français" differs from "fr", so the full name with its
    // region is returned.
    if (texteDe(langue).isEmpty() || texteDe(langue) == QString::fromLatin1(locale.getLanguage()))
        return id;
    return texteDe(nom);
}

}  // namespace

QString TranscriptionLive::nomDeLangue(const QString& id) {
    return ::nomDeLangue(id);
}

QCoro::Task<std::vector<LangueTranscription>> TranscriptionLive::langues(Plateforme::MoteurTranscription& moteur) {
    const auto installees = moteur.languesInstallees();
    const std::set<QString> ensemble(installees.begin(), installees.end());
    std::vector<LangueTranscription> langues;
    for (const auto& id : moteur.languesOffertes())
        langues.push_back({id, nomDeLangue(id), ensemble.contains(id)});
    QCollator collateur{QLocale(QLocale::French, QLocale::France)};
    std::stable_sort(langues.begin(), langues.end(), [&](const auto& a, const auto& b) {
        if (a.installee != b.installee)
            return a.installee;
        return collateur.compare(a.nom, b.nom) < 0;
    });
    co_return langues;
}

QCoro::Task<bool> TranscriptionLive::modeleInstalle(QString locale, Plateforme::MoteurTranscription& moteur) {
    const auto installees = moteur.languesInstallees();
    co_return std::find(installees.begin(), installees.end(), locale) != installees.end();
}

QCoro::Task<bool> TranscriptionLive::installerModele(QString locale, std::vector<QString> gardees,
                                                     Plateforme::MoteurTranscription& moteur) {
    // The reserved list is read once, before anything is released, and the loop below walks that
    // snapshot. Releases come before the install request so that the freed places are available to
    // it.
    const auto reservees = moteur.reservees();
    std::set<QString> gardes(gardees.begin(), gardees.end());
    // The preferred language is translated into the engine's own identifier first, as the kept set
    // is compared with identifiers the engine reserves.
    if (auto preferee = moteur.equivalente(languePreferee()))
        gardes.insert(*preferee);
    const auto aRendre = Captation::Regles::languesARendre(reservees, moteur.plafondReservees(), locale, gardes);
    for (const auto& id : reservees)
        if (std::find(aRendre.begin(), aRendre.end(), id) != aRendre.end())
            moteur.rendre(id);
    const auto reponse = moteur.installer(locale);
    switch (reponse.genre) {
        case Plateforme::InstallationModele::Genre::installe:
            co_return true;
        case Plateforme::InstallationModele::Genre::aucuneDemande:
            co_return false;
        case Plateforme::InstallationModele::Genre::echec:
            qCWarning(journalTranscription).noquote()
                << QStringLiteral("[Quorel] installation du modèle %1 : %2").arg(locale, reponse.erreur);
            co_return false;
    }
    co_return false;
}

QString TranscriptionLive::texteModeleAbsent(const QString& locale, const Plateforme::MoteurTranscription& moteur) {
    QString texte = QStringLiteral("Le modèle de transcription de cette langue n'est pas installé sur cet appareil.");
    const auto remede = moteur.remede(locale);
    if (!remede.isEmpty())
        texte += u' ' + remede;
    return texte;
}

// La pompe

PompeAudio::PompeAudio(std::shared_ptr<Plateforme::AnalyseMoteur> entree, FormatMoteur attendu)
    : entree_(std::move(entree)), attendu_(attendu) {}

// Fills the block in the engine's format and returns false when there is nothing to send. The
// resampler and tampon_ are used without verrou_, so calls must stay on a single queue.
bool PompeAudio::convertir(const float* echantillons, std::size_t nombre, Plateforme::BlocMoteur& bloc) {
    const bool entiers = attendu_.echantillon == FormatMoteur::Echantillon::entier16;
    const float* source = echantillons;
    std::size_t n = nombre;
    if (attendu_.debit != format16k_.debit) {
        // The resampler is kept from one block to the next. An invalid one is dropped, so this
        // block is refused and the next tries to create it again.
        if (!convertisseur_ || convertisseur_->debitEntree() != format16k_.debit) {
            convertisseur_ = std::make_unique<Plateforme::Reechantillonneur>(format16k_.debit, attendu_.debit);
            if (!convertisseur_->valide())
                convertisseur_.reset();
        }
        if (!convertisseur_)
            return false;
        tampon_.clear();
        if (!convertisseur_->convertir(echantillons, nombre, tampon_))
            return false;
        source = tampon_.data();
        n = tampon_.size();
    }
    // Resampling may yield no frame from a short block; stopping here avoids sending an empty one.
    if (n == 0)
        return false;
    if (entiers) {
        bloc.entiers.resize(n);
        // Scaling by 32767 maps 1.0 to 32767 and -1.0 to -32767. An overdriven 1.5 would give
        // 49151 and is clamped to 32767, which avoids wrapping to a negative sample.
        for (std::size_t i = 0; i < n; ++i)
            bloc.entiers[i] = std::int16_t(std::clamp(std::lround(double(source[i]) * 32767.0), -32768L, 32767L));
    } else {
        bloc.flottants.assign(source, source + n);
    }
    return true;
}

void PompeAudio::pousser(const float* echantillons, std::size_t nombre) {
    donner(echantillons, nombre, false);
}

void PompeAudio::pousserEcho(const float* echantillons, std::size_t nombre) {
    donner(echantillons, nombre, true);
}

void PompeAudio::donner(const float* echantillons, std::size_t nombre, bool echo) {
    if (!echantillons || nombre == 0 || nombre > std::size_t(UINT32_MAX))
        return;
    Plateforme::BlocMoteur bloc;
    bloc.echo = echo;
    if (!convertir(echantillons, nombre, bloc))
        return;
    {
        // The lock covers the position alone and is released before fournir, so results being
        // mapped on another thread do not wait on the engine.
        std::lock_guard verrou(verrou_);
        // The position counts frames after conversion: three blocks of 1600 output frames start at
        // 0, 1600 and 3200. Blocks refused by convertir do not advance it, whereas echo blocks do.
        bloc.debut = trames_;
        trames_ += bloc.trames();
    }
    entree_->fournir(std::move(bloc));
}

// Ties the engine time reached so far to a meeting time: 48000 frames at 16000 per second anchor
// engine second 3 to reunion. Dividing by the engine's rate matters, as trames_ counts converted
// frames.
void PompeAudio::ancrer(double reunion) {
    std::lock_guard verrou(verrou_);
    carte_.ancrer(double(trames_) / attendu_.debit, reunion);
}

// Works on a copy and maps the word timings through the same map as the result's bounds, under one
// lock, so an anchor set meanwhile cannot split them.
TranscriptionLive::Resultat PompeAudio::versReunion(const TranscriptionLive::Resultat& resultat) const {
    std::lock_guard verrou(verrou_);
    auto r = resultat;
    std::tie(r.debut, r.fin) = carte_.convertir(r.debut, r.fin);
    for (auto& j : r.jalons)
        std::tie(j.t0, j.t1) = carte_.convertir(j.t0, j.t1);
    return r;
}

std::int64_t PompeAudio::trames() const {
    std::lock_guard verrou(verrou_);
    return trames_;
}
