/*
 * Tries the dictation on the device, then decides whether a failure may go on to the caller's
 * callback. The device half picks a language, checks that its model is installed, feeds the file
 * block by block to an analysis and joins the final results. The outer half runs it through
 * `essayer`, which hands back a failure as a value to rethrow or to replace with the server's
 * answer. The installation state is one unlocked object for the whole process.
 */
#include "Core/Dictee/MoteurDeDictee.h"

#include "Core/Annulation.h"
#include "Core/Dictee/Dictee.h"
#include "Core/Dictee/EnregistrementDeDictee.h"
#include "Core/Issue.h"
#include "Core/Transcription/TranscriptionLive.h"
#include "Plateforme/Transcription/MoteurTranscription.h"

#include <QtCore/QPointer>

#include <mutex>

namespace {

Plateforme::MoteurTranscription& moteur() {
    return Plateforme::MoteurTranscription::courant();
}

QString nonPrisEnCharge() {
    return QStringLiteral("La transcription sur cet appareil ne prend pas en charge cette langue.");
}
QString nonTranscrite() {
    return QStringLiteral("La dictée n'a pas pu être transcrite sur cet appareil.");
}

// Sans téléchargement ici, « s'installe » et « vérifiez la connexion » disent
// où mettre le modèle.
QString modeleAbsent(const QString& langue) {
    return TranscriptionLive::texteModeleAbsent(langue, moteur());
}

bool installee(const QString& langue) {
    const auto l = moteur().languesInstallees();
    return std::find(l.begin(), l.end(), langue) != l.end();
}

struct EtatInstallation {
    // Set around the `installer` call, so a `preparer` entered while it runs does not start a
    // second one.
    bool enCours = false;
    bool echouee = false;
};

EtatInstallation& installation() {
    static EtatInstallation e;
    return e;
}

}  // namespace

namespace DicteeSurLAppareil {

void remettre() {
    installation() = {};
}

std::optional<QString> langue() {
    if (auto l = moteur().equivalente(TranscriptionLive::languePreferee()))
        return l;
    return moteur().equivalente(QStringLiteral("fr-FR"));
}

QCoro::Task<> preparer() {
    const auto l = langue();
    if (!l)
        throw RefusDeDictee(nonPrisEnCharge());
    if (installee(*l)) {
        installation().echouee = false;
        co_return;
    }
    installation().echouee = false;
    // Installer, c'est regarder encore : rien ne se télécharge.
    if (!installation().enCours) {
        installation().enCours = true;
        const auto r = moteur().installer(*l);
        installation().echouee = r.genre != Plateforme::InstallationModele::Genre::installe;
        installation().enCours = false;
    }
    // The installed list is asked again and has the last word: whatever `installer` returned, the
    // language must now be in it.
    if (!installee(*l))
        throw RefusDeDictee(modeleAbsent(*l));
}

QCoro::Task<QString> transcrire(QString fichier, QObject* appelant) {
    // A null `appelant` means there is no caller to lose; a non-null one whose guard has gone null
    // was destroyed, which ends in `Annulee`.
    const QPointer<QObject> garde(appelant);
    auto audio = FichierAudio::ouvrir(fichier);
    if (!audio)
        throw RefusDeDictee(RefusDeDictee::illisible());
    const auto l = langue();
    if (!l)
        throw RefusDeDictee(nonPrisEnCharge());
    if (!installee(*l))
        throw RefusDeDictee(modeleAbsent(*l));
    const auto format = moteur().formatVoulu(*l);
    std::unique_ptr<LecteurDeDictee> lecteur = format ? LecteurDeDictee::creer(*audio, *format) : nullptr;
    if (!lecteur)
        throw RefusDeDictee(nonTranscrite());
    // Libérée hors du fil principal, dans une attente bornée, comme celle du direct.
    std::shared_ptr<Plateforme::AnalyseMoteur> analyse = Plateforme::partagerAnalyse(moteur().creerAnalyse(*l));
    if (!analyse)
        throw RefusDeDictee(nonTranscrite());
    struct Texte {
        std::mutex m;
        QString texte;
        bool echec = false;
    };
    // Both callbacks hold a share, so the text outlives this coroutine if the analysis calls back
    // late; the mutex covers them and the final read.
    auto texte = std::make_shared<Texte>();
    QString refus;
    const bool demarree = analyse->demarrer(
        [texte](const Plateforme::ResultatMoteur& r) {
            // Partial results are dropped and final ones joined as they come, with no separator: a
            // partial "Bonj", then finals "Bonjour" and " Paul", give "Bonjour Paul".
            if (!r.final)
                return;
            std::lock_guard verrou(texte->m);
            texte->texte += r.texte;
        },
        [texte](const QString&) {
            std::lock_guard verrou(texte->m);
            texte->echec = true;
        },
        &refus);
    auto abandonner = [&] {
        analyse->finirEntree();
        analyse->annuler();
    };
    if (!demarree) {
        abandonner();
        throw RefusDeDictee(nonTranscrite());
    }
    for (;;) {
        std::optional<Plateforme::BlocMoteur> bloc;
        try {
            bloc = lecteur->suivant();
        } catch (const RefusDeDictee&) {
            abandonner();
            throw RefusDeDictee(nonTranscrite());
        }
        if (!bloc)
            break;
        if (appelant && !garde) {
            abandonner();
            throw Annulation::Annulee{};
        }
        analyse->fournir(std::move(*bloc));
    }
    analyse->finirEntree();
    const bool finie = co_await finaliserAnalyse(analyse, appelant);
    // The analysis is cancelled even after a normal end, and before the tests below, so the throws
    // that follow need no cleanup of their own.
    analyse->annuler();
    if (appelant && !garde)
        throw Annulation::Annulee{};
    // Having received no final result is not a failure in itself: the text is then empty.
    std::lock_guard verrou(texte->m);
    if (!finie || texte->echec)
        throw RefusDeDictee(nonTranscrite());
    co_return texte->texte;
}

}  // namespace DicteeSurLAppareil

namespace MoteurDeDictee {

bool surLAppareil() {
    // Asked once per process: an engine that becomes available later is not noticed.
    static const bool oui = moteur().disponible();
    return oui;
}

QCoro::Task<> preparer(bool nuage, QObject* appelant) {
    if (!surLAppareil())
        co_return;
    const QPointer<QObject> garde(appelant);
    auto issue = co_await essayer(DicteeSurLAppareil::preparer());
    if (appelant && !garde)
        throw Annulation::Annulee{};
    // With `nuage`, a failed preparation is swallowed, since `transcrire` can still turn to the
    // server.
    if (!issue && (issue.annulee() || !nuage))
        issue.relancer();
}

QCoro::Task<QString> transcrire(QString fichier, bool nuage, ParLeServeur parLeServeur, QObject* appelant) {
    if (surLAppareil()) {
        // `fichier` is copied, not moved, because the server path below reads it again from the
        // start.
        auto issue = co_await essayer(DicteeSurLAppareil::transcrire(fichier, appelant));
        if (issue)
            co_return *issue;
        if (issue.annulee() || !nuage)
            issue.relancer();
    } else if (!nuage) {
        throw RefusDeDictee(QStringLiteral("La dictée n'est pas disponible sur cet appareil."));
    }
    const auto echantillons = AudioDeDictee::echantillons(fichier);
    co_return co_await parLeServeur(AudioDeDictee::wav(echantillons));
}

}  // namespace MoteurDeDictee
