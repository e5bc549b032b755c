#pragma once
// Ce que l'application lit de l'enregistreur de réunions : la note dont la
// réunion s'enregistre, son titre, la pause, le dépôt en cours ou en échec,
// le traitement affiché, la jauge (durée et niveaux) et la parole en direct ;
// l'arrêt suivi de l'ouverture de la note, et le dépôt avant de quitter.
// L'enregistreur du processus ne fait rien tant qu'aucun autre n'est
// installé ; les tests installent la doublure.

#include "Core/Captation/Constat.h"
#include "Core/Json/Json.h"
#include "Core/NoteBarre/DureeDeReunion.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Session;
namespace Enregistrement {
class Enregistreur;
}

// La durée enregistrée (secondes) et les derniers relevés des deux voies (0 à
// 1), du plus ancien au plus récent, que dessinent les ondes.
class JaugeEnregistrement final : public QObject {
    Q_OBJECT
public:
    // Un relevé : le micro et le son des autres.
    struct Niveau {
        float moi = 0;
        float eux = 0;
        bool operator==(const Niveau&) const = default;
    };
    using QObject::QObject;
    double duree() const { return duree_; }
    const QList<Niveau>& niveaux() const { return niveaux_; }
    void definirDuree(double secondes);
    void definirNiveaux(QList<Niveau> niveaux);

signals:
    void dureeChange();
    void niveauxChange();

private:
    double duree_ = 0;
    QList<Niveau> niveaux_;
};

// Un tour de parole fini.
struct TourDeParole {
    QUuid id;
    QString locuteur;
    QString texte;
    double t0 = 0;
    double t1 = 0;
    std::optional<QString> voie;  // "micro" ou "systeme"
    bool operator==(const TourDeParole&) const = default;
};

// La parole en direct : les tours finis (du plus ancien au plus récent) et,
// par voix, le texte en train d'être dit (la voix des autres est "Eux").
class ParoleEnDirect final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const QList<TourDeParole>& tours() const { return tours_; }
    const QList<QPair<QString, QString>>& enCours() const { return enCours_; }
    void definirTours(QList<TourDeParole> tours);
    void definirEnCours(QList<QPair<QString, QString>> enCours);

signals:
    void changement();

private:
    QList<TourDeParole> tours_;
    QList<QPair<QString, QString>> enCours_;
};

class Enregistreur : public QObject {
    Q_OBJECT
public:
    using Tour = TourDeParole;
    // Un passage du journal, tel qu'il est écrit (l'identifiant en texte).
    struct TourEcrit {
        QString id;
        QString locuteur;
        QString texte;
        double t0 = 0;
        double t1 = 0;
        std::optional<QString> voie;
        bool operator==(const TourEcrit&) const = default;
    };
    // Le journal d'un enregistrement pas encore déposé.
    struct EntreeJournal {
        QString noteId;
        QString titre;
        QString debut;
        QStringList invites;
        QList<TourEcrit> tours;
        std::optional<QString> audio;
        std::optional<bool> sessionDeposee;
        std::optional<QString> seance;
        std::optional<QString> source;
        bool operator==(const EntreeJournal&) const = default;
        // Il y a de quoi le proposer : au moins un passage, ou un son qui tient
        // une trame (tué juste après le début, le fichier n'a que son en-tête).
        bool vautDEtreOffert() const;
    };

    // Les journaux sur le disque : un fichier "enregistrement-" + séance +
    // ".json" par enregistrement (« enregistrement-en-cours.json » sans
    // séance), dans le dossier des journaux ; les sons des réunions
    // ("quorel-reunion-" + UUID + ".flac") dans leur propre dossier. Un
    // nom venu d'un journal ne choisit jamais un autre fichier.
    struct Journal {
        static inline const QString prefixeAudio = QStringLiteral("quorel-reunion-");
        // Ceux où l'enregistreur écrit (`Enregistrement::DossiersEnregistrement`) :
        // "<état>/Quorel" et "<état>/Quorel/reunions" ($XDG_STATE_HOME, sinon ~/.local/state).
        static std::optional<QString> dossier();
        static std::optional<QString> dossierAudio();
        // Les tests choisissent les dossiers (aucun : pas de journal).
        static void installerDossiers(std::optional<QString> journaux, std::optional<QString> audio);
        static void remettre();

        // Le fichier du journal d'une séance : aucun quand la séance n'est pas un UUID.
        static std::optional<QString> url(const std::optional<QString>& seance);
        // Les journaux lisibles, le plus ancien d'abord (à date égale, dans
        // l'ordre des noms), leur son résolu (le chemin écrit est relatif au
        // dossier des journaux, ou absolu dans ceux d'avant) et gardé
        // seulement s'il est là. Un journal illisible est mis de côté (renommé
        // "….illisible", une ligne au journal du programme) : son son, que
        // plus rien ne nomme, revient par `sonsSansJournal`.
        static QList<EntreeJournal> orphelins();
        static void effacer(const std::optional<QString>& seance);
        // Les sons de réunion de nos deux dossiers que `gardes` ne nomme pas
        // (jamais effacés tant que le service ne les tient pas) : chacun, un
        // enregistrement sans journal ni note, daté de son fichier, une
        // nouvelle séance, à proposer comme un orphelin.
        static QList<EntreeJournal> sonsSansJournal(const QSet<QString>& gardes);
        // Un son qu'on peut jeter : "quorel-reunion-" + UUID + ".flac", dans le
        // dossier des sons ou dans celui des journaux, et rien d'autre.
        static bool audioJetable(const QString& chemin);
        // Jette un son s'il est jetable ; vrai quand il a été effacé.
        static bool jeterAudio(const QString& chemin);
    };

    explicit Enregistreur(QObject* parent = nullptr);
    static Enregistreur& partage();
    static void installer(Enregistreur* enregistreur);
    // La note d'un enregistrement déposé s'ouvre dans la fenêtre principale ;
    // quand un autre enregistrement tourne déjà, la principale ne passe pas
    // devant : la fenêtre de sa note garde le clavier.
    static void ouvrirLaNoteDeposee(const QString& noteId);

    virtual std::optional<QString> noteId() const = 0;
    virtual QString titreNote() const = 0;
    virtual bool enPause() const = 0;
    virtual bool depotEnCours() const = 0;
    virtual bool depotEnEchec() const = 0;
    virtual std::optional<QString> traitement() const = 0;
    // La note du dernier dépôt réussi ; aucune avant le premier.
    virtual std::optional<QString> derniereDeposee() const = 0;
    // La source de la séance en main, par son nom ("microSeul", "applications", "toutLeMac").
    virtual std::optional<QString> sourceDeLaSeance() const = 0;
    // L'enregistrement en main transcrit sur l'appareil ; faux sur la route du
    // fichier, où la transcription vient du service après l'arrêt.
    virtual bool transcritSurLAppareil() const { return true; }
    // Une langue de la transcription offerte au choix, un micro du menu.
    struct Langue {
        QString id;
        QString nom;
        bool installee = false;
        bool operator==(const Langue&) const = default;
    };
    struct Micro {
        QString uid;
        QString nom;
        bool operator==(const Micro&) const = default;
    };
    // Les choix du dock ; sans enregistreur, aucun.
    virtual Captation::SourceCaptation source() const { return Captation::SourceCaptation::applications; }
    virtual QList<Langue> langues() const { return {}; }
    virtual QString langue() const { return {}; }
    virtual QString nomDeLaLangue() const { return {}; }
    virtual QList<Micro> micros() const { return {}; }
    // Aucun : le micro par défaut du système.
    virtual std::optional<QString> microChoisi() const { return std::nullopt; }
    // Les mêmes objets pour toute la vie de l'enregistreur.
    JaugeEnregistrement& jauge() { return jauge_; }
    ParoleEnDirect& parole() { return parole_; }
    // La durée enregistrée de la réunion en main, ses séances d'avant
    // comprises : celle que montrent la barre latérale, l'indicateur, la
    // barre des menus et le dock. 0 sans enregistrement.
    double dureeDeLaReunion() const;
    // Ce que le service compte de la réunion d'une note, tel que sa page vient
    // de le lire : la dernière lecture fait foi, et une séance déposée d'ici
    // reste comptée tant qu'aucune lecture ne la tient.
    void noterLeCompteServi(const QString& note, const NoteBarre::CompteDeReunion& servi);
    // Le compte tenu pour vrai : `servi`, ou celui d'une séance déposée d'ici
    // qu'il ne compte pas encore ; sans `servi`, le dernier qu'une page a noté.
    NoteBarre::CompteDeReunion compteConnu(const QString& note, const NoteBarre::CompteDeReunion& servi) const;
    NoteBarre::CompteDeReunion compteConnu(const QString& note) const;

    // Sans note, rend tout de suite ; pendant un dépôt, attend sa fin ; sinon
    // arrête l'enregistrement et le dépose. Ne lève jamais, quelle que soit l'issue.
    virtual QCoro::Task<> deposerAvantDeQuitter() = 0;
    // Arrête et dépose ; un dépôt réussi ouvre la note dans la fenêtre
    // principale et rend vrai. Faux sans enregistrement ou après un échec.
    virtual QCoro::Task<bool> arreterEtOuvrir() = 0;
    // L'identité du journal de l'enregistrement en cours.
    virtual std::optional<QString> seanceJournal() const { return std::nullopt; }
    // Dépose un journal laissé derrière dans sa note (une nouvelle, créée
    // pour lui, quand il n'en nomme aucune) ; rend la note quand tout est
    // déposé (le journal est alors effacé), aucune après un échec, qui se dit
    // lui-même.
    virtual QCoro::Task<std::optional<QString>> deposerLeJournal(EntreeJournal entree, Session& session) = 0;
    // Le titre de la note enregistrée, tel que sa page l'a enregistré ou adopté ;
    // sans enregistrement, rien.
    virtual void definirTitreNote(const QString&) {}
    // Les gestes du dock ; sans enregistreur, ils ne font rien.
    virtual void pause() {}
    virtual void reprendre() {}
    // Relance le dépôt après un échec ; sinon rien.
    virtual void reessayerDepot() {}
    virtual void choisirSource(Captation::SourceCaptation) {}
    virtual void choisirLaLangue(const QString&) {}
    virtual void choisirMicro(std::optional<QString>) {}
    // Ce qui ferait échouer le prochain démarrage et se sait avant lui (le
    // disque du son plein…) : son texte ; aucun sinon, et sans enregistreur.
    virtual QCoro::Task<std::optional<QString>> empechementAuDemarrage();
    // Le vrai enregistreur des réunions derrière la couture, quand il y en a un
    // (les commandes de la page de note le pilotent).
    virtual Enregistrement::Enregistreur* reel() { return nullptr; }

signals:
    void noteIdChange();
    void titreNoteChange();
    void enPauseChange();
    void depotEnCoursChange();
    void depotEnEchecChange();
    void traitementChange();
    void derniereDeposeeChange();
    void sourceChange();
    void languesChange();
    void langueChange();
    void microsChange();
    void microChoisiChange();
    // Le compte tenu pour vrai d'une note a changé.
    void compteChange(const QString& note);
    // La durée de la réunion en main a changé : la jauge, la note ou son compte.
    void dureeDeLaReunionChange();

protected:
    // Une séance de la note vient d'être déposée, longue de `duree` secondes.
    void noterUneSeanceDeposee(const QString& note, double duree);

private:
    JaugeEnregistrement jauge_;
    ParoleEnDirect parole_;
    QHash<QString, NoteBarre::CompteDeReunion> servis_;
    QHash<QString, NoteBarre::CompteDeReunion> deposes_;
};

class EnregistreurInactif final : public Enregistreur {
    Q_OBJECT
public:
    using Enregistreur::Enregistreur;
    std::optional<QString> noteId() const override { return std::nullopt; }
    QString titreNote() const override { return {}; }
    bool enPause() const override { return false; }
    bool depotEnCours() const override { return false; }
    bool depotEnEchec() const override { return false; }
    std::optional<QString> traitement() const override { return std::nullopt; }
    std::optional<QString> derniereDeposee() const override { return std::nullopt; }
    std::optional<QString> sourceDeLaSeance() const override { return std::nullopt; }
    QCoro::Task<> deposerAvantDeQuitter() override;
    QCoro::Task<bool> arreterEtOuvrir() override;
    QCoro::Task<std::optional<QString>> deposerLeJournal(EntreeJournal entree, Session& session) override;
};

// La doublure : un enregistrement commence à la main ; un dépôt attend que le
// test le termine (réussi ou non).
class EnregistreurDouble final : public Enregistreur {
    Q_OBJECT
public:
    using Enregistreur::Enregistreur;
    std::optional<QString> noteId() const override { return noteId_; }
    QString titreNote() const override { return titreNote_; }
    bool enPause() const override { return enPause_; }
    bool depotEnCours() const override { return depotEnCours_; }
    bool depotEnEchec() const override { return depotEnEchec_; }
    std::optional<QString> traitement() const override { return traitement_; }
    // Posée par un dépôt terminé avec succès.
    std::optional<QString> derniereDeposee() const override { return derniereDeposee_; }
    std::optional<QString> sourceDeLaSeance() const override { return source_; }
    bool transcritSurLAppareil() const override { return surLAppareil_; }
    void definirSurLAppareil(bool surLAppareil) { surLAppareil_ = surLAppareil; }
    QCoro::Task<> deposerAvantDeQuitter() override;
    QCoro::Task<bool> arreterEtOuvrir() override;
    std::optional<QString> seanceJournal() const override { return seance_; }
    // Rend l'issue choisie par le test (un échec tant qu'il n'en a pas choisi) :
    // la note de l'entrée, ou "n-deposee" quand elle n'en nomme aucune.
    QCoro::Task<std::optional<QString>> deposerLeJournal(EntreeJournal entree, Session& session) override;
    Captation::SourceCaptation source() const override { return sourceChoisie_; }
    QList<Langue> langues() const override { return langues_; }
    QString langue() const override { return langue_; }
    QString nomDeLaLangue() const override;
    QList<Micro> micros() const override { return micros_; }
    std::optional<QString> microChoisi() const override { return microChoisi_; }
    // La pause et la reprise suivent les règles de l'enregistreur (rien sans
    // note, pendant un dépôt ou après un échec) ; chaque geste est noté.
    void definirTitreNote(const QString& titre) override;
    void pause() override;
    void reprendre() override;
    // Après un échec, redépose la note gardée ; sinon rien.
    void reessayerDepot() override;
    void choisirSource(Captation::SourceCaptation source) override;
    void choisirLaLangue(const QString& code) override;
    void choisirMicro(std::optional<QString> uid) override;
    // Les gestes reçus, dans l'ordre ("pause", "reprendre", "reessayerDepot",
    // "source:<nom>", "langue:<code>", "micro:<uid>" ou "micro:").
    const QStringList& gestes() const { return gestes_; }
    void definirLangues(QList<Langue> langues);
    void definirMicros(QList<Micro> micros);
    // La note dont le dernier dépôt a échoué, gardée pour une reprise.
    const std::optional<QString>& noteEnEchec() const { return noteEnEchec_; }

    void commencer(const QString& noteId, const QString& titre = {});
    void definirSeance(std::optional<QString> seance) { seance_ = std::move(seance); }
    void definirIssueDuDepot(bool reussi) { issueDuDepot_ = reussi; }
    // Ce que rend `empechementAuDemarrage` (aucun d'abord).
    void definirEmpechement(std::optional<QString> texte) { empechement_ = std::move(texte); }
    QCoro::Task<std::optional<QString>> empechementAuDemarrage() override;
    const QList<EntreeJournal>& journauxDeposes() const { return journauxDeposes_; }
    void definirTitre(const QString& titre);
    void mettreEnPause(bool pause);
    void definirSource(std::optional<QString> source) { source_ = std::move(source); }
    void definirTraitement(std::optional<QString> texte);
    // Termine le dépôt en cours ; un échec garde la note pour le prochain lancement.
    void terminerDepot(bool reussi);
    int depots() const { return depots_; }

signals:
    void depotTermine();

private:
    QCoro::Task<bool> deposer();
    std::optional<QString> noteId_;
    QString titreNote_;
    bool enPause_ = false;
    bool depotEnCours_ = false;
    bool depotEnEchec_ = false;
    bool dernierReussi_ = false;
    std::optional<QString> traitement_;
    std::optional<QString> derniereDeposee_;
    std::optional<QString> source_;
    bool surLAppareil_ = true;
    int depots_ = 0;
    std::optional<QString> seance_;
    bool issueDuDepot_ = false;
    std::optional<QString> empechement_;
    QList<EntreeJournal> journauxDeposes_;
    Captation::SourceCaptation sourceChoisie_ = Captation::SourceCaptation::applications;
    QList<Langue> langues_;
    QString langue_;
    QList<Micro> micros_;
    std::optional<QString> microChoisi_;
    QStringList gestes_;
    std::optional<QString> noteEnEchec_;
};

QUOREL_JSON(Enregistreur::TourEcrit, id, locuteur, texte, t0, t1, voie)
QUOREL_JSON(Enregistreur::EntreeJournal, noteId, titre, debut, invites, tours, audio, sessionDeposee, seance, source)
