#include "ServiceLecteur.h"

#include "LecteurCommun/JournalLecteur.h"
#include "LecteurCommun/MasqueDeReleve.h"
#include "LecteurCommun/MoteurDeLecture.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>

#include <cerrno>
#include <csignal>

namespace Lecteur {

namespace {
constexpr qint64 DEUX_SECONDES = 2000;
constexpr qsizetype MAX_LISIBLES = 16;
constexpr std::int64_t MAX_NOEUDS = 1000;
constexpr qint64 RELEVE_LENT_NS = 201'000'000;

MatiereDeReleve aveugleSansLecture(RaisonAveugle r) {
    return {aveugle(r), std::nullopt, 0, {}, std::nullopt, std::nullopt};
}

qint64 enMs(qint64 ns) {
    return ns <= 0 ? 0 : std::min<qint64>(ns / 1'000'000, 2147483647);
}
}  // namespace

EtatDuService::EtatDuService(Plateforme::Accessibilite& ax, const Plateforme::ProcessusSysteme& systeme,
                             Processus processus, RegistreDArmement registre,
                             std::optional<QByteArray> reglesEmbarquees, Horloges horloges,
                             EmplacementDeSonde emplacement)
    : ax_(ax),
      systeme_(systeme),
      processus_(std::move(processus)),
      registre_(std::move(registre)),
      reglesEmbarquees_(std::move(reglesEmbarquees)),
      horloges_(std::move(horloges)),
      emplacement_(std::move(emplacement)) {}

EtatDuService::EmplacementDeSonde EtatDuService::EmplacementDeSonde::xdg() {
    EmplacementDeSonde e{SondeLocale::racineXdg(), QDir::homePath(), Processus::dossiersGardesXdg()};
    for (const char* nom : {"Desktop", "Documents", "Downloads"})
        e.gardes << e.maison + u'/' + QLatin1String(nom);
    return e;
}

double EtatDuService::budget(std::int64_t periodeMs) {
    const double p = static_cast<double>(periodeMs) / 1000.0;
    return p <= 0.5 ? 0.2 : 0.4 * std::min(p, 2.0);
}

ReponseAutorisation EtatDuService::autorisation() {
    const bool fiable = ax_.fiable();
    if (fiable && !seance_)
        reconcilier({});
    return {fiable};
}

ReponseAutorisation EtatDuService::demanderLAccord() {
    JournalLecteur::note("accord-demande");
    // Sous Linux, aucune invite : la confiance est que le bus d'accessibilité répond.
    return autorisation();
}

ReponseSeance EtatDuService::ouvrir(const QByteArray& demande, std::int64_t jeton) {
    const auto d = Protocole::lireDemande(demande);
    if (!d || d->protocole != Protocole::VERSION)
        return {ax_.fiable(), {}, {}, QStringLiteral("protocole")};
    return ouvrirSeance(*d, jeton);
}

QList<ArbreAX::Cible> EtatDuService::cibles(const Processus::Recherche& r, const QString& paquet) {
    QList<ArbreAX::Cible> l;
    for (const ProcessusCible& p : r.cibles)
        if (p.paquet == paquet)
            l << ArbreAX::Cible{p, ax_.application(p.pid).value_or(Plateforme::ElementAX{})};
    return l;
}

ReponseSeance EtatDuService::ouvrirSeance(const DemandeSeance& d, std::int64_t jeton) {
    const bool autorise = !d.applications.isEmpty() && ax_.fiable();

    std::optional<ReglesDeLecture> regles;
    if (d.regles)
        regles = MoteurDeLecture::decoder(d.regles->octets, 65536);
    if (!regles && reglesEmbarquees_)
        regles = MoteurDeLecture::decoder(*reglesEmbarquees_, 65536);
    if (!regles)
        JournalLecteur::note("regles-embarquees-illisibles");

    const NiveauDAcces niveau = niveauDepuis(d.niveau).value_or(NiveauDAcces::aucun);
    std::optional<MotsDInterface> mots;
    if (niveau == NiveauDAcces::aucun) {
        releves_.reset();
        empreintes_.clear();
    } else {
        if (d.mots) {
            mots = MasqueDeReleve::decoderLesMots(d.mots->octets, 131072);
            if (!mots)
                JournalLecteur::note("mots-illisibles");
        }
        if (!releves_) {
            releves_ = TamponDeReleves{};
            empreintes_.clear();
        }
    }
    if (niveau == NiveauDAcces::mesure) {
        SondeLocale::elaguer(emplacement_.racine, emplacement_.maison, emplacement_.gardes);
        if (!sonde_)
            sonde_ = SondeLocale::creer(emplacement_.racine, emplacement_.maison, emplacement_.gardes,
                                        [this] { return static_cast<double>(horloges_.monotone()) / 1e9; });
        if (!sonde_)
            JournalLecteur::note("sonde-indisponible");
    } else {
        sonde_.reset();
        SondeLocale::retirer(emplacement_.racine);
    }

    const QStringList lisibles = ApplicationsLisibles::lisibles(d.applications).mid(0, MAX_LISIBLES);
    const Processus::Recherche recherche = processus_.trouver(lisibles);
    Seance s;
    s.jeton = jeton;
    QStringList cles;
    for (const QString& paquet : lisibles) {
        const auto a = ApplicationsLisibles::application(paquet);
        if (!a)
            continue;
        s.suivis << Suivi{paquet, *a, cibles(recherche, paquet), recherche.aRelancer.contains(paquet)};
        if (!cles.contains(a->cle))
            cles << a->cle;
    }
    s.regles = regles;
    s.niveau = niveau;
    s.mots = mots;
    s.derniereRecherche = horloges_.murale();
    seance_ = s;

    if (autorise) {
        QList<const Suivi*> aArmer;
        QSet<QString> adopter;
        for (const Suivi& suivi : seance_->suivis)
            if (suivi.application.armer && regles &&
                !ApplicationsLisibles::jeuxApplicables(suivi.application, *regles, niveau).isEmpty()) {
                aArmer << &suivi;
                adopter.insert(suivi.application.cle);
            }
        reconcilier(adopter);
        const QList<Suivi> suivis = seance_->suivis;
        for (const Suivi& suivi : suivis) {
            if (!adopter.contains(suivi.application.cle))
                continue;
            for (const ArbreAX::Cible& c : suivi.cibles)
                armer(c, suivi.application.cle);
        }
    }
    return {autorise, cles, regles ? QString(regles->edition) : QString(), std::nullopt};
}

EtatDuService::EtatClient EtatDuService::etatClient() {
    const auto actif = ax_.interfaceActive();
    if (!actif)
        return EtatClient::inconnu;
    return *actif ? EtatClient::arme : EtatClient::nonArme;
}

void EtatDuService::retenir(const Armement& a, const ArbreAX::Cible& c) {
    for (const auto& [x, _] : validees_)
        if (x == a)
            return;
    validees_.push_back({a, c});
}

void EtatDuService::elaguerLesValidees() {
    if (validees_.isEmpty())
        return;
    const QList<Armement> registre = registre_.lire();
    validees_.removeIf([&](const auto& p) { return !registre.contains(p.first); });
}

void EtatDuService::armer(const ArbreAX::Cible& c, const QString& cle) {
    const Armement a{cle, c.processus.pid, c.processus.debut};
    if (seance_)
        seance_->tentatives[a.pid] = horloges_.murale();
    switch (etatClient()) {
        case EtatClient::inconnu:
            return;
        case EtatClient::nonArme:
            // Le registre d'abord : un interrupteur levé par le service a toujours sa trace.
            registre_.ajouter(a);
            if (!registre_.lire().contains(a))
                return;
            retenir(a, c);
            if (ax_.activerInterface(true) && seance_)
                seance_->armes.insert(a.pid);
            return;
        case EtatClient::arme:
            // Levé par un autre (un lecteur d'écran) quand le registre ne le tient pas.
            if (registre_.lire().contains(a)) {
                if (seance_)
                    seance_->armes.insert(a.pid);
                retenir(a, c);
            }
            return;
    }
}

void EtatDuService::armerSiDu(const ArbreAX::Cible& c, const QString& cle) {
    if (!seance_ || seance_->armes.contains(c.processus.pid))
        return;
    const auto t = seance_->tentatives.constFind(c.processus.pid);
    if (t != seance_->tentatives.cend() && horloges_.murale() - *t < DEUX_SECONDES)
        return;
    armer(c, cle);
}

bool EtatDuService::vivant(std::int32_t pid, std::uint64_t debut) const {
    if (pid < 1 || (::kill(pid, 0) != 0 && errno != EPERM))
        return false;
    const auto p = systeme_.lire(pid);
    return p && p->debut == debut;
}

QStringList EtatDuService::reconcilier(const QSet<QString>& adopter) {
    const QList<Armement> registre = registre_.lire();
    if (registre.isEmpty()) {
        validees_.clear();
        return {};
    }
    // L'interrupteur du bureau est un seul : il reste levé tant qu'une application adoptée le demande.
    const bool garde = std::any_of(registre.begin(), registre.end(), [&](const Armement& a) {
        return adopter.contains(a.cle) && vivant(a.pid, a.debut);
    });
    QStringList rendus;
    bool baisse = false;
    for (const Armement& a : registre) {
        const auto& table = ApplicationsLisibles::applications();
        const bool armable = std::any_of(table.begin(), table.end(),
                                         [&](const ApplicationLisible& x) { return x.cle == a.cle && x.armer; });
        if (!armable) {
            JournalLecteur::note("armement-etranger");
            registre_.retirer(a);
            continue;
        }
        if (!vivant(a.pid, a.debut)) {
            registre_.retirer(a);
            continue;
        }
        if (adopter.contains(a.cle))
            continue;
        const EtatClient etat = etatClient();
        if (etat == EtatClient::inconnu)
            continue;
        if (etat == EtatClient::nonArme) {
            registre_.retirer(a);
            if (baisse && !rendus.contains(a.cle))
                rendus << a.cle;
            continue;
        }
        if (garde) {
            registre_.retirer(a);
            continue;
        }
        if (ax_.activerInterface(false)) {
            baisse = true;
            registre_.retirer(a);
            if (!rendus.contains(a.cle))
                rendus << a.cle;
        }
    }
    elaguerLesValidees();
    return rendus;
}

void EtatDuService::oublierLesMorts() {
    if (!seance_)
        return;
    bool oublie = false;
    for (Suivi& s : seance_->suivis) {
        s.cibles.removeIf([&](const ArbreAX::Cible& c) {
            if (vivant(c.processus.pid, c.processus.debut))
                return false;
            registre_.retirer({s.application.cle, c.processus.pid, c.processus.debut});
            seance_->armes.remove(c.processus.pid);
            seance_->tentatives.remove(c.processus.pid);
            oublie = true;
            return true;
        });
    }
    if (oublie)
        elaguerLesValidees();
}

void EtatDuService::chercherLesAbsents() {
    if (!seance_)
        return;
    QStringList absents;
    for (const Suivi& s : seance_->suivis)
        if (s.cibles.isEmpty())
            absents << s.paquet;
    if (absents.isEmpty())
        return;
    const qint64 maintenant = horloges_.murale();
    if (maintenant - seance_->derniereRecherche < DEUX_SECONDES)
        return;
    seance_->derniereRecherche = maintenant;
    const Processus::Recherche r = processus_.trouver(absents);
    for (Suivi& s : seance_->suivis) {
        if (!s.cibles.isEmpty())
            continue;
        s.cibles = cibles(r, s.paquet);
        s.aRelancer = r.aRelancer.contains(s.paquet);
    }
}

MatiereDeReleve EtatDuService::observer(std::int64_t periodeMs, std::int64_t jeton) {
    // Seule la connexion qui a ouvert la séance l'observe.
    if (!seance_ || seance_->jeton != jeton)
        return aveugleSansLecture(RaisonAveugle::seancePerdue);
    if (!ax_.fiable())
        return aveugleSansLecture(RaisonAveugle::nonAutorise);
    if (seance_->suivis.isEmpty())
        return aveugleSansLecture(RaisonAveugle::aucuneApplication);
    const qint64 echeance = horloges_.monotone() + static_cast<qint64>(budget(periodeMs) * 1e9);
    oublierLesMorts();
    chercherLesAbsents();

    std::optional<MatiereDeReleve> premiere;
    const qsizetype n = seance_->suivis.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (!seance_ || i >= seance_->suivis.size())
            break;
        const Suivi suivi = seance_->suivis[i];
        for (const ArbreAX::Cible& c : suivi.cibles) {
            MatiereDeReleve m = observerUne(c, suivi.application, echeance);
            if (!m.observation.aveugle)
                return m;
            if (!premiere)
                premiere = std::move(m);
        }
    }
    if (premiere)
        return *premiere;
    QStringList aRelancer, introuvables;
    if (seance_)
        for (const Suivi& s : seance_->suivis)
            if (s.cibles.isEmpty())
                (s.aRelancer ? aRelancer : introuvables) << s.paquet;
    MatiereDeReleve m;
    m.observation = ServiceLecteur::cecite(std::nullopt, aRelancer, introuvables);
    m.application = !aRelancer.isEmpty() ? aRelancer.first() : introuvables.value(0);
    return m;
}

MatiereDeReleve EtatDuService::observerUne(const ArbreAX::Cible& c, const ApplicationLisible& a, qint64 echeanceNs) {
    if (!seance_)
        return aveugleSansLecture(RaisonAveugle::seancePerdue);
    const auto jeux = seance_->regles ? ApplicationsLisibles::jeuxApplicables(a, *seance_->regles, seance_->niveau)
                                      : QMap<QString, ReglesApplication>{};
    MatiereDeReleve m;
    m.application = a.cle;
    if (jeux.isEmpty()) {
        m.observation = aveugle(RaisonAveugle::reglesNonVerifiees,
                                a.regles ? std::optional<Texte>(Texte(*a.regles)) : std::nullopt);
        return m;
    }
    if (a.armer)
        armerSiDu(c, a.cle);
    const qint64 debut = horloges_.monotone();
    ArbreAX::Parcours p;
    p.echu = [&] { return horloges_.monotone() >= echeanceNs; };
    p.arret = [this] { return arret.load(); };
    p.exclu = [&](const QString& cle, const NoeudAX& n) {
        const auto it = jeux.constFind(cle);
        return it == jeux.cend() || MoteurDeLecture::exclu(n, it->exclure.value_or(QList<TestDeNoeud>{}));
    };
    p.retenue = [&](const QString& cle, const NoeudAX& n) {
        const auto it = jeux.constFind(cle);
        return it != jeux.cend() && (!it->fenetres || MoteurDeLecture::tient(*it->fenetres, n));
    };
    ArbreAX lecteur(ax_);
    const ArbreAX::Lecture lu = lecteur.lire(c, a, p);
    m.lectureMs = enMs(horloges_.monotone() - debut);
    m.processus = c.processus;
    if (const auto* r = std::get_if<RaisonAveugle>(&lu)) {
        m.observation = aveugle(*r, a.regles ? std::optional<Texte>(Texte(*a.regles)) : std::nullopt);
        m.jeu = a.regles;
        return m;
    }
    const auto& arbre = std::get<ArbreApplication>(lu);
    const auto it = jeux.constFind(arbre.application);
    if (it == jeux.cend()) {
        m.observation = aveugle(RaisonAveugle::reglesNonVerifiees, arbre.application);
        return m;
    }
    m.arbre = arbre;
    m.observation = MoteurDeLecture::lire(arbre, *it);
    m.jeu = arbre.application;
    return m;
}

ReleveExpurge EtatDuService::fabriquer(const MatiereDeReleve& m, const Seance& s,
                                       const std::optional<ArbreApplication>& arbre) {
    ReleveExpurge r;
    r.application = m.application;
    r.jeu = m.jeu;
    r.regles = s.regles ? QString(s.regles->edition) : QString();
    r.mots = s.mots ? s.mots->edition : QString();
    r.aveugle = m.observation.aveugle ? std::optional<QString>(*m.observation.aveugle) : std::nullopt;
    r.tire.regime = m.observation.regime;
    for (const PresentVisio& p : m.observation.presents) {
        ++r.tire.presents;
        r.tire.parlent += p.parle;
        r.tire.soi += p.soi;
        r.tire.vedette += p.vedette;
    }
    if (arbre) {
        r.noeuds = MasqueDeReleve::compter(arbre->fenetres);
        if (r.noeuds <= MAX_NOEUDS) {
            const ReglesApplication* regles = nullptr;
            if (m.jeu && s.regles)
                for (const auto& x : s.regles->applications)
                    if (x.cle == Texte(*m.jeu)) {
                        regles = &x;
                        break;
                    }
            const Lexique lexique = m.jeu ? MasqueDeReleve::lexique(s.mots, *m.jeu) : Lexique::vide();
            r.fenetres = MasqueDeReleve::masquerLesFenetres(MasqueDeReleve::elaguer(*arbre, regles), lexique);
        } else {
            r.tropGros = true;
        }
        r.tronque = arbre->tronque;
    }
    if (r.fenetres)
        r.signature = MasqueDeReleve::signature(*r.fenetres);
    r.lectureMs = std::clamp<qint64>(m.lectureMs, 0, 60000);
    if (m.processus)
        if (const auto v = processus_.version(*m.processus))
            r.versionApplication = ReleveExpurge::versionAdmise(*v);
    const QStringList langues = QLocale::system().uiLanguages();
    if (!langues.isEmpty())
        r.langue = ReleveExpurge::langueAdmise(langues.first());
    return r;
}

void EtatDuService::relever(const MatiereDeReleve& m) {
    if (!seance_ || seance_->niveau == NiveauDAcces::aucun || !releves_)
        return;
    const Seance s = *seance_;
    const std::optional<QString> raison =
        m.observation.aveugle ? std::optional<QString>(*m.observation.aveugle) : std::nullopt;
    if (raison == QLatin1String("delai-depasse") && arret.load())
        return;
    TamponDeReleves& t = *releves_;
    const QString premiere = TamponDeReleves::cle(m.application, raison, std::nullopt);
    bool bouge = false, cleNeuve = false;
    std::optional<qint64> fabricationMs;
    std::optional<std::int64_t> rang;
    if (m.arbre) {
        const std::uint64_t e = MasqueDeReleve::empreinteBrute(*m.arbre);
        const auto vue = empreintes_.constFind(premiere);
        if (vue == empreintes_.cend() || *vue != e) {
            empreintes_[premiere] = e;
            bouge = true;
            ReleveExpurge r;
            if (t.arbresSuspendus) {
                r = fabriquer(m, s, std::nullopt);
                r.noeuds = MasqueDeReleve::compter(m.arbre->fenetres);
                r.tronque = m.arbre->tronque;
                r.tropGros = true;
            } else {
                const qint64 debut = horloges_.monotone();
                r = fabriquer(m, s, m.arbre);
                const qint64 duree = horloges_.monotone() - debut;
                fabricationMs = enMs(duree);
                if (duree >= RELEVE_LENT_NS) {
                    t.arbresSuspendus = true;
                    JournalLecteur::note("releve-lent", enMs(duree));
                }
            }
            const QString seconde = TamponDeReleves::cle(m.application, raison, r.signature);
            // Une clé déjà vue n'est pas neuve, même quand l'arbre a bougé.
            if (t.cles.size() <= 63 && !t.cles.contains(seconde)) {
                t.cles.insert(seconde);
                cleNeuve = true;
                if (const auto range = t.ranger(r))
                    rang = range->rang;
            }
        }
    } else if (t.cles.size() <= 63 && !t.cles.contains(premiere)) {
        t.cles.insert(premiere);
        cleNeuve = true;
        if (const auto range = t.ranger(fabriquer(m, s, std::nullopt)))
            rang = range->rang;
    }

    // La ligne de la sonde, au niveau « mesure ».
    if (s.niveau != NiveauDAcces::mesure || !sonde_)
        return;
    std::optional<QString> nom;
    std::optional<MotifDeReleveBrut> motif;
    if (m.arbre && m.processus) {
        motif = sonde_->motif(*m.arbre, m.application, raison, cleNeuve, bouge);
        if (motif)
            nom = sonde_->relever(*m.arbre, m.processus->paquet, m.application);
    }
    LigneDeSonde l;
    l.t = SondeLocale::instant(QDateTime::currentDateTimeUtc());
    if (!m.application.isEmpty())
        l.application = m.application;
    l.jeu = m.jeu;
    l.regime = m.observation.regime;
    l.presents = m.observation.presents;
    l.aveugle = raison;
    l.lectureMs = m.lectureMs;
    l.fabricationMs = fabricationMs;
    l.noeuds = m.arbre ? MasqueDeReleve::compter(m.arbre->fenetres) : 0;
    l.tronque = m.arbre && m.arbre->tronque;
    l.releve = nom;
    if (nom && motif)
        l.motif = texteDe(*motif);
    l.rang = rang;
    sonde_->noter(l);
}

ReponseReleves EtatDuService::prendreLesReleves(std::int64_t jeton) {
    ReponseReleves r;
    if (!seance_ || seance_->jeton != jeton || !releves_)
        return r;
    r.releves = std::move(releves_->releves);
    releves_->releves.clear();
    return r;
}

QStringList EtatDuService::fermer(std::optional<std::int64_t> jeton) {
    if (seance_ && jeton && *jeton != seance_->jeton) {
        arret = false;
        return {};
    }
    if (seance_) {
        seance_.reset();
        releves_.reset();
        empreintes_.clear();
        sonde_.reset();
    }
    const QStringList rendus = reconcilier({});
    arret = false;
    return rendus;
}

}  // namespace Lecteur
