#pragma once
// L'état de la feuille qui ajoute ou modifie un serveur MCP : l'adresse et sa
// sonde, le mode de connexion et ses identifiants, les outils lus avant
// l'enregistrement, le nom et la description, et l'envoi.
//
// Tout ce que la feuille montre se dérive de l'état à chaque lecture
// (`verifiee`, `brouillon`, `pret`, `champsAffiches`…) : changer l'adresse
// retire la vérification, la retaper la rend sans nouvelle sonde.
//
// La sonde, la lecture des outils et l'envoi ne tiennent pas à la feuille :
// fermée, elle laisse finir sa tâche, qui écrit encore dans le magasin des
// serveurs et pose son message (voir `detruireQuandLibre`).

#include "Core/API/RefusDeServeur.h"
#include "Core/Comptes/ConnecteursModele.h"
#include "Core/Modeles/ServeursMcp/CorpsDeServeur.h"
#include "Core/Modeles/ServeursMcp/VueMesServeurs.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

class ModeleServeursMcp;
class Session;

// La dernière sonde réussie : l'adresse rognée sondée et la réponse.
struct SondeFaite {
    QString adresse;
    VueSonde vue;
    bool operator==(const SondeFaite&) const = default;
};

// Les outils lus avant l'enregistrement, sous leur signature ; l'utilisateur en règle `actif` et `classe`.
struct LectureDOutils {
    SignatureDeLecture signature;
    QList<VueOutil> outils;
    std::optional<QString> resume;
    QStringList alertes;
    bool operator==(const LectureDOutils&) const = default;
};

class FeuilleServeurMcpModele final : public QObject {
    Q_OBJECT
public:
    FeuilleServeurMcpModele(Session& session, ModeleServeursMcp* serveurs, VueMesServeurs vue,
                            std::optional<VueMonServeur> serveur, std::optional<DepartDAjout> depart,
                            QObject* parent = nullptr);

    // Les entrées.
    const VueMesServeurs& vue() const { return vue_; }
    const std::optional<VueMonServeur>& serveur() const { return serveur_; }

    // L'état.
    const QString& adresse() const { return adresse_; }
    const std::optional<SondeFaite>& sonde() const { return sonde_; }
    const std::optional<LectureDOutils>& lecture() const { return lecture_; }
    bool sondeEnCours() const { return sondeEnCours_; }
    const QString& mode() const { return mode_; }
    const SaisieDeMode& saisie() const { return saisie_; }
    const std::optional<QString>& emetteurConfirme() const { return emetteurConfirme_; }
    const QString& nom() const { return nom_; }
    const QString& description() const { return description_; }
    bool occupe() const { return occupe_; }
    const QMap<QString, QString>& erreurs() const { return erreurs_; }
    std::optional<QString> erreurDe(const QString& cle) const;
    const std::optional<QString>& erreur() const { return erreur_; }
    const std::optional<ConfirmationDeModification>& aConfirmer() const { return aConfirmer_; }

    // Les valeurs dérivées.
    bool ajout() const { return !serveur_.has_value(); }
    const VueSonde* verifiee() const;
    SaisieDeMode saisieUtile() const;
    const LectureDOutils* brouillon() const;
    std::optional<VueSonde::Emetteur> emetteur() const;
    bool emetteurOk() const;
    bool clientRequis() const;
    bool nomOk() const;
    std::optional<QString> manquant() const;
    bool pret() const;
    std::optional<QString> pourquoiGrise() const;
    bool identifiantFacultatif() const;
    bool connexionAffichee() const;
    bool suiteAffichee() const;
    QStringList champsAffiches() const;
    // Le mode servi dont le code est `mode`, ou rien.
    std::optional<VueMode> modeCourant() const { return vue_.mode(mode_); }

    // Ce que la feuille écrit.
    QString titre() const;
    QString sousTitre() const;
    QString actionTitre() const;
    QString titreDeLAdresse() const;
    std::optional<QString> aideDeLAdresse() const;
    QString titreDuBoutonVerifier() const;
    bool verifierPossible() const;
    // « Serveur reconnu : hôte. phrase » sous une adresse vérifiée.
    std::optional<QString> ligneReconnue() const;
    // Les alertes de la sonde, quand aucun brouillon valide ne les montre.
    QStringList alertesDeLaSonde() const;
    QString titreDeLaConnexion() const;
    std::optional<QString> aideDeLaConnexion() const;
    // « proposé » (ajout) ou « actuel » (modification) sur la rangée de ce mode.
    std::optional<QString> etiquetteDuMode(const QString& code) const;
    bool champFacultatif(const VueChampDeMode& champ) const;
    QString valeurDe(const QString& cle) const { return saisie_.value(cle); }
    // Où s'écrit l'adresse de retour : avant les champs, après, ou nulle part.
    enum class PlaceDuRappel { aucune, avantLesChamps, apresLesChamps };
    PlaceDuRappel placeDuRappel() const;
    QString texteDuRappel() const;
    // Le lien de documentation : seulement en https, quand le client est requis.
    std::optional<QPair<QString, QUrl>> lienDeDocumentation() const;
    // La ligne de résumé du brouillon ; vide quand rien n'est à dire.
    QString resumeDuBrouillon() const;
    bool tousBloques() const;
    QList<VueComportement> comportements() const;
    QList<VueGroupe> groupes() const;
    std::optional<QString> aideDesOutils() const;
    bool lecturePossible() const;
    static QString texteTousBloques();
    static QString texteSansOutilsLus();

    // Le corps de l'envoi, tel que l'état le donne.
    CorpsDeServeur corps() const;

    // Les gestes.
    void definirAdresse(const QString& texte);
    void changerMode(const QString& code);
    void definirSaisie(const QString& cle, const QString& texte);
    void basculerEmetteur(bool confirme);
    void definirNom(const QString& texte);
    void definirDescription(const QString& texte);
    // À l'ouverture : sonde l'adresse de départ quand il y en a une.
    void demarrer();
    void verifier();
    void entreeDansLAdresse();
    void lireLesOutils();
    void appliquer(const QList<ReglageDOutil>& reglages);
    void enregistrer();
    void confirmer();
    void annulerConfirmation();
    // L'adresse de retour à déclarer, en texte brut, avec son message.
    void copierLeRappel();

    // Pose un refus sous son champ montré, sinon en erreur générale.
    void poserRefus(const std::optional<RefusDeServeur>& refus, const QString& repli,
                    const std::optional<QString>& cleParDefaut);

    // Détruit le modèle dès qu'aucune tâche n'y court plus (aussitôt s'il est libre).
    static void detruireQuandLibre(FeuilleServeurMcpModele* modele);

signals:
    void change();
    void confirmationDemandee();
    void fermer();

private:
    void envoyer();
    QCoro::Task<> menerSonde(QString adresse);
    QCoro::Task<> menerLecture(SignatureDeLecture signature);
    QCoro::Task<> menerEnvoi(CorpsDeServeur corps, QString succes);
    void libere();

    QPointer<Session> session_;
    QPointer<ModeleServeursMcp> serveurs_;
    VueMesServeurs vue_;
    std::optional<VueMonServeur> serveur_;
    std::optional<DepartDAjout> depart_;

    QString adresse_;
    std::optional<SondeFaite> sonde_;
    std::optional<LectureDOutils> lecture_;
    bool sondeEnCours_ = false;
    QString mode_ = QStringLiteral("none");
    SaisieDeMode saisie_;
    std::optional<QString> emetteurConfirme_;
    QString nom_;
    QString description_;
    bool occupe_ = false;
    QMap<QString, QString> erreurs_;
    std::optional<QString> erreur_;
    std::optional<ConfirmationDeModification> aConfirmer_;
    bool aDetruire_ = false;
};
