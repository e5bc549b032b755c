// Les règles d'identité des processus, des familles d'applications, de la
// fin d'une réunion, des sourdines et des langues.

#include "Core/Captation/Regles.h"

#include <algorithm>

namespace Captation::Regles {

namespace {

// These prefixes are part of the keys and keep the two kinds apart. sourdinesDOffice spells
// "bundle:" out in its own keys, so a change here must be carried there.
const QString prefixeBundle = QStringLiteral("bundle:");
const QString prefixeExe = QStringLiteral("exe:");

// Le dernier élément non vide d'un chemin ; le chemin lui-même sans élément.
QString dernierElement(const QString& chemin) {
    const auto morceaux = chemin.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return morceaux.isEmpty() ? chemin : morceaux.last();
}

// A name made only of spaces counts as missing; callers still use the text untrimmed.
bool nonVide(const std::optional<QString>& s) {
    return s && !s->trimmed().isEmpty();
}

IdentiteApplication parBundle(const QString& bundle, QString nom) {
    return {CleApplication(prefixeBundle + bundle), std::move(nom)};
}

}  // namespace

const std::map<QString, QString>& nomsAffiches() {
    static const std::map<QString, QString> table = {
        {QStringLiteral("com.apple.WebKit.GPU"), QStringLiteral("Safari et pages web")},
        {QStringLiteral("com.apple.WebKit.WebContent"), QStringLiteral("Safari et pages web")},
        {QStringLiteral("com.apple.avconferenced"), QStringLiteral("FaceTime")},
        {QStringLiteral("com.apple.CoreSpeech"), QStringLiteral("Siri et Dictée")},
        {QStringLiteral("com.apple.corespeechd"), QStringLiteral("Siri et Dictée")},
        {QStringLiteral("com.apple.SpeechRecognitionCore.speechrecognitiond"), QStringLiteral("Dictée")},
        {QStringLiteral("com.apple.accessibility.LiveTranscriptionAgent"), QStringLiteral("Sous-titres en direct")},
        {QStringLiteral("com.apple.VoiceControl"), QStringLiteral("Contrôle vocal")},
        {QStringLiteral("com.apple.speech.recognition.AppleSpeakableItems"), QStringLiteral("Contrôle vocal")},
    };
    return table;
}

// "com.apple.CoreSpeech" gives "CoreSpeech". Text without any segment, such as "..", comes back
// unchanged.
QString dernierSegment(const QString& s) {
    const auto morceaux = s.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return morceaux.isEmpty() ? s : morceaux.last();
}

QString nomRegulier(const InfoProcessus& info, const QString& bundleID) {
    if (nonVide(info.nomLocalise))
        return *info.nomLocalise;
    const auto& table = nomsAffiches();
    if (const auto it = table.find(bundleID); it != table.end())
        return it->second;
    return dernierSegment(bundleID);
}

// The order of the cases is the rule: our own process, a regular application under its own
// identifier, a regular ancestor that adopts the process, the process's own identifier, and last
// its executable path. Moving a case changes the key, and with it everything stored under that
// key.
ResolutionIdentite resoudreIdentite(const InfoProcessus& info, const std::vector<InfoProcessus>& ancetres,
                                    std::int32_t pidQuorel) {
    if (info.pid == pidQuorel)
        return ResolutionIdentite::soiMeme();
    if (info.reguliere && info.bundleID)
        return ResolutionIdentite::application(parBundle(*info.bundleID, nomRegulier(info, *info.bundleID)));

    const std::size_t n = std::min<std::size_t>(ancetres.size(), 6);
    for (std::size_t i = 0; i < n; ++i) {
        const InfoProcessus& a = ancetres[i];
        if (a.pid < 2)
            break;
        if (a.pid == pidQuorel)
            return ResolutionIdentite::soiMeme();
        if (!a.reguliere)
            continue;
        if (a.bundleID) {
            const QString& A = *a.bundleID;
            // The added dot requires a whole segment: "org.exemple.App" adopts
            // "org.exemple.App.Aide" but not "org.exemple.Application". The slash does the same
            // for a path inside the package.
            bool adopte = info.bundleID && (*info.bundleID == A || info.bundleID->startsWith(A + QLatin1Char('.')));
            if (!adopte && a.paquet && info.executable)
                adopte = info.executable->startsWith(*a.paquet + QLatin1Char('/'));
            if (adopte)
                return ResolutionIdentite::application(parBundle(A, nomRegulier(a, A)));
        }
        // The nearest regular ancestor settles the matter even when it does not adopt: a program
        // that merely launched the process does not lend it its name, and nothing above it is
        // consulted.
        break;
    }

    if (info.bundleID) {
        const QString& B = *info.bundleID;
        const auto& table = nomsAffiches();
        // Here the table comes before the localised name, the reverse of nomRegulier, which serves
        // regular applications.
        if (const auto it = table.find(B); it != table.end())
            return ResolutionIdentite::application(parBundle(B, it->second));
        if (nonVide(info.nomLocalise))
            return ResolutionIdentite::application(parBundle(B, *info.nomLocalise));
        return ResolutionIdentite::application(parBundle(B, dernierSegment(B)));
    }
    // The key keeps the full path, so the same tool installed in two places counts as two
    // applications; only the displayed name is shortened.
    if (info.executable)
        return ResolutionIdentite::application(
            {CleApplication(prefixeExe + *info.executable), dernierElement(*info.executable)});
    return ResolutionIdentite::inconnue();
}

// A process present in the constat gives the best name. Otherwise the name is rebuilt from the
// key: "exe:/usr/bin/outil" gives "outil". A key with nothing after its prefix is shown as it is,
// so the name is empty only if the key is.
IdentiteApplication identite(const CleApplication& cle, const Constat& constat) {
    for (const auto& p : constat.processus)
        if (p.identite && p.identite->cle == cle)
            return *p.identite;
    const QString& brut = cle.rawValue;
    QString nom;
    if (brut.startsWith(prefixeBundle)) {
        const auto morceaux = brut.mid(prefixeBundle.size()).split(QLatin1Char('.'), Qt::SkipEmptyParts);
        nom = morceaux.isEmpty() ? QString() : morceaux.last();
    } else if (brut.startsWith(prefixeExe)) {
        const auto morceaux = brut.mid(prefixeExe.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        nom = morceaux.isEmpty() ? QString() : morceaux.last();
    } else {
        nom = brut;
    }
    return {cle, nom.isEmpty() ? brut : nom};
}

std::vector<ProcessusResolu> famille(const EnsembleCles& cles, const Constat& constat) {
    std::vector<ProcessusResolu> r;
    if (cles.empty())
        return r;
    for (const auto& p : constat.processus)
        if (!p.estQuorel && p.identite && cles.count(p.identite->cle))
            r.push_back(p);
    return r;
}

// An unknown uid gives false, as does a device that is gone, has no input channel or is one of
// ours.
bool coherent(const QString& uid, const Constat& constat) {
    const Appareil* a = constat.appareil(uid);
    return a && a->vivant && a->canauxEntree >= 1 && !estAppareilQuorel(a->uid);
}

bool tenuParUnAutre(const QString& uid, const Constat& constat) {
    for (const auto& p : constat.processus)
        if (!p.estQuorel && p.entreeActive &&
            std::find(p.appareilsEntree.begin(), p.appareilsEntree.end(), uid) != p.appareilsEntree.end())
            return true;
    return false;
}

std::vector<std::optional<IdentiteApplication>> autresClients(const Constat& constat, const EnsembleCles& acceptees,
                                                              const EnsembleCles& ayantJoue) {
    EnsembleCles participants;
    // set_intersection needs both sets sorted in the order of the keys. Only applications both
    // accepted and heard are left out of the result, so an accepted one that has not played yet is
    // still listed.
    std::set_intersection(ayantJoue.begin(), ayantJoue.end(), acceptees.begin(), acceptees.end(),
                          std::inserter(participants, participants.begin()));
    bool inconnu = false;
    std::vector<IdentiteApplication> listees;
    for (const auto& p : constat.processus) {
        // An input whose state cannot be read counts as a possible client, so the doubt shows
        // instead of being hidden.
        if (p.estQuorel || !(p.entreeActive || p.entreeIllisible))
            continue;
        if (!p.identite) {
            inconnu = true;
            continue;
        }
        if (participants.count(p.identite->cle))
            continue;
        if (std::any_of(listees.begin(), listees.end(), [&](const auto& i) { return i.cle == p.identite->cle; }))
            continue;
        listees.push_back(*p.identite);
    }
    // Sorting by name, then by key, keeps the list stable from one reading to the next when two
    // applications share a name.
    std::stable_sort(listees.begin(), listees.end(), [](const auto& a, const auto& b) {
        if (a.nom != b.nom)
            return a.nom < b.nom;
        return a.cle < b.cle;
    });
    std::vector<std::optional<IdentiteApplication>> r(listees.begin(), listees.end());
    // However many unidentified processes there are, they make a single empty entry, placed after
    // the named ones.
    if (inconnu)
        r.push_back(std::nullopt);
    return r;
}

std::vector<std::optional<IdentiteApplication>> autresClients(const Constat& constat, const ContextePlan& contexte) {
    EnsembleCles A(contexte.acceptees.begin(), contexte.acceptees.end());
    EnsembleCles J;
    for (const auto& k : contexte.ayantJoue)
        if (A.count(k))
            J.insert(k);
    if (contexte.source == SourceCaptation::toutLeMac) {
        const EnsembleCles M =
            majOntJoueAuMicro(EnsembleCles(contexte.ontJoueAuMicro.begin(), contexte.ontJoueAuMicro.end()), constat);
        // In this mode, applications that have both recorded and played join the accepted ones and
        // those heard. Being in both sets, they count as participants and disappear from the
        // others.
        A.insert(M.begin(), M.end());
        J.insert(M.begin(), M.end());
    }
    return autresClients(constat, A, J);
}

namespace {

template <typename Test>
bool unDeLaFamille(const CleApplication& cle, const Constat& constat, Test test) {
    const auto fam = famille({cle}, constat);
    return std::any_of(fam.begin(), fam.end(), test);
}

bool entree(const ProcessusResolu& p) {
    return p.entreeActive;
}
bool sortie(const ProcessusResolu& p) {
    return p.sortieActive;
}

}  // namespace

// The set only grows: an application that has played once stays in it after it falls silent.
// majVusAuMicro follows the same rule for the input.
EnsembleCles majAyantJoue(EnsembleCles ensemble, const EnsembleCles& acceptees, const Constat& constat) {
    for (const auto& k : acceptees)
        if (unDeLaFamille(k, constat, sortie))
            ensemble.insert(k);
    return ensemble;
}

EnsembleCles majVusAuMicro(EnsembleCles ensemble, const EnsembleCles& acceptees, const Constat& constat) {
    for (const auto& k : acceptees)
        if (unDeLaFamille(k, constat, entree))
            ensemble.insert(k);
    return ensemble;
}

EnsembleCles majOntJoueAuMicro(EnsembleCles ensemble, const Constat& constat) {
    for (const auto& p : constat.processus) {
        if (p.estQuorel || !p.identite)
            continue;
        const CleApplication& k = p.identite->cle;
        // The two tests may be met by different processes of one application, for instance one
        // that records and another that plays.
        if (unDeLaFamille(k, constat, entree) && unDeLaFamille(k, constat, sortie))
            ensemble.insert(k);
    }
    return ensemble;
}

// ---- Le temps, la fin ----

CorrectionAlignement corrigerAlignement(std::int64_t ecart, bool blocCalme, double attenteDepuis) {
    // A large gap is handled at once: 2000 gives combler(2000), -2000 gives recaler. Between 321
    // and 1600 in either direction, the correction is a step of 160 and waits for a calm block, or
    // for attenteDepuis to reach 5: 400 gives combler(160), -400 gives retrancher(160). Up to 320
    // nothing moves, so small variations do not trigger endless corrections.
    if (ecart > 1600)
        return CorrectionAlignement::combler(ecart);
    if (ecart < -1600)
        return CorrectionAlignement::recaler();
    if ((ecart > 320 || ecart < -320) && (blocCalme || attenteDepuis >= 5.0))
        return ecart > 0 ? CorrectionAlignement::combler(160) : CorrectionAlignement::retrancher(160);
    return CorrectionAlignement::aucune();
}

// Must be called at each reading, since suivi counts the absences between calls. Only accepted
// applications already seen at the microphone matter, and the first of them, in the order of
// acceptees, is the one named in the verdict.
VerdictFin verdictFin(SuiviFin& suivi, const Constat& constat, const std::vector<CleApplication>& acceptees,
                      const EnsembleCles& vusAuMicro, double maintenant) {
    std::vector<CleApplication> gardees;
    for (const auto& k : acceptees)
        if (vusAuMicro.count(k))
            gardees.push_back(k);
    // Returning before suivi is touched means that an unreadable process list counts neither as an
    // absence nor as a return.
    if (gardees.empty() || !constat.processusLisibles)
        return VerdictFin::continuer();
    const CleApplication premiere = gardees.front();
    const auto fam = famille(EnsembleCles(gardees.begin(), gardees.end()), constat);

    if (std::any_of(fam.begin(), fam.end(), entree)) {
        suivi.absences = 0;
        // The return of the microphone closes the whole episode, including the continuer choice,
        // which therefore covers one absence only. It is reported only if its loss had been
        // announced.
        if (suivi.microRenduDepuis) {
            suivi.microRenduDepuis.reset();
            suivi.continuer = false;
            if (suivi.annonce) {
                suivi.annonce = false;
                return VerdictFin::microRevenu();
            }
        }
        return VerdictFin::continuer();
    }

    suivi.absences += 1;
    // A single absence may be a brief reopening of the device, so two readings in a row are
    // required.
    if (suivi.absences < 2)
        return VerdictFin::continuer();
    // Neither recording nor playing: the end is immediate, and suivi.continuer does not hold it
    // back, because it is tested further down.
    if (!std::any_of(fam.begin(), fam.end(), sortie))
        return VerdictFin::terminer(premiere);
    if (!suivi.microRenduDepuis)
        suivi.microRenduDepuis = maintenant;
    if (suivi.continuer)
        return VerdictFin::continuer();
    // The application still plays without recording. If the second absence falls at 100,
    // microRendu is announced once with 600 left, and the end comes at the first reading from 700
    // on.
    const double ecoule = maintenant - *suivi.microRenduDepuis;
    if (ecoule >= 600)
        return VerdictFin::terminer(premiere);
    if (!suivi.annonce) {
        suivi.annonce = true;
        return VerdictFin::microRendu(premiere, 600 - ecoule);
    }
    return VerdictFin::continuer();
}

// ---- Sourdines, langues ----

const EnsembleCles& sourdinesDOffice() {
    static const EnsembleCles cles = {CleApplication(QStringLiteral("bundle:com.apple.CoreSpeech")),
                                      CleApplication(QStringLiteral("bundle:com.apple.corespeechd"))};
    return cles;
}

bool estMuette(const IdentiteApplication& application, const EtatSourdines& etat) {
    if (sourdinesDOffice().count(application.cle))
        return true;
    for (const auto& s : etat.sourdines)
        if (s.cle == application.cle)
            return true;
    // Inherited entries have no key, so they match on the exact name and silence every application
    // that bears it.
    return std::find(etat.heritees.begin(), etat.heritees.end(), application.nom) != etat.heritees.end();
}

// Turns mutes kept by name into mutes kept by key, using the applications seen so far. It can be
// run again whenever new ones appear: what cannot be settled yet stays in heritees.
EtatSourdines migrerSourdines(EtatSourdines etat, const std::vector<IdentiteApplication>& vues) {
    std::vector<QString> restent;
    for (const auto& nom : etat.heritees) {
        // A generic label points to no particular application, so it is dropped and not kept
        // waiting.
        if (nom.trimmed() == QStringLiteral("Une application"))
            continue;
        std::vector<CleApplication> cles;
        for (const auto& v : vues)
            if (v.nom == nom && std::find(cles.begin(), cles.end(), v.cle) == cles.end())
                cles.push_back(v.cle);
        // Only an unambiguous name is converted. With no key the application has not been seen
        // yet; with two, choosing one could mute the wrong application.
        if (cles.size() != 1) {
            restent.push_back(nom);
            continue;
        }
        const bool deja = std::any_of(etat.sourdines.begin(), etat.sourdines.end(),
                                      [&](const Sourdine& s) { return s.cle == cles.front(); });
        // When the key is already muted, the name still leaves heritees, and no second entry is
        // added.
        if (!deja)
            etat.sourdines.push_back({cles.front(), nom});
    }
    etat.heritees = std::move(restent);

    std::vector<Sourdine> propres;
    for (const auto& s : etat.sourdines) {
        // Keys muted by default need no entry of their own, since estMuette checks them first.
        // Among duplicates, the first one met keeps its name.
        if (sourdinesDOffice().count(s.cle))
            continue;
        if (std::any_of(propres.begin(), propres.end(), [&](const Sourdine& p) { return p.cle == s.cle; }))
            continue;
        propres.push_back(s);
    }
    std::stable_sort(propres.begin(), propres.end(), [](const Sourdine& a, const Sourdine& b) {
        if (a.nom != b.nom)
            return a.nom < b.nom;
        return a.cle < b.cle;
    });
    etat.sourdines = std::move(propres);
    std::sort(etat.heritees.begin(), etat.heritees.end());
    return etat;
}

std::vector<QString> languesARendre(const std::vector<QString>& reservees, int plafond, const QString& voulue,
                                    const std::set<QString>& gardees) {
    if (std::find(reservees.begin(), reservees.end(), voulue) != reservees.end())
        return {};
    // Number of places to free so that one more fits: 5 reserved with a limit of 5 gives 1, while
    // 3 gives -1 and nothing is returned. The signed type matters, since an unsigned difference
    // would wrap to a huge number.
    const long long d = (long long)reservees.size() - plafond + 1;
    std::vector<QString> r;
    for (const auto& l : reservees) {
        if ((long long)r.size() >= d)
            break;
        // Languages in gardees are skipped, so the result can be shorter than needed, even empty;
        // the caller must not assume that a place has been found.
        if (!gardees.count(l))
            r.push_back(l);
    }
    return r;
}

}  // namespace Captation::Regles
