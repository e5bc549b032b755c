#pragma once
// Ce qui entoure le contenu d'une note pour son histoire et sa discussion, au
// plus simple : le volet (onglets « Commentaires » et « Activité », croix
// « Fermer le panneau ») posé à droite du contenu derrière un filet, et la
// visionneuse des versions en feuille. Ouvert, onglet et visionneuse sont des
// états de l'hôte, donnés en liaisons : ses menus et le volet agissent sur les
// mêmes valeurs.

#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Modeles/NotesCollab/HistoriqueDeNote.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
class ActiviteDeNoteModele;
class ChoixDeVersion;
class LigneDeVersion;
class QHBoxLayout;
class SegmentRendu;
class Texte;
class VersionsModele;
class BoutonPlusDActions;
class BoutonRondDeFeuille;
class OngletActivite;
class OngletCommentaires;
class CommentairesDeNoteModele;
class FeuilleLiee;
class QStackedLayout;

using OngletDuVolet = NoteEditeurModele::OngletDuVolet;

namespace OngletsDuVolet {
// Les onglets dans leur ordre, et leur libellé (« Commentaires », « Activité »).
inline constexpr OngletDuVolet tous[] = {OngletDuVolet::commentaires, OngletDuVolet::activite};
QString libelle(OngletDuVolet onglet);
}  // namespace OngletsDuVolet

// Un bouton d'onglet : son libellé, souligné d'un trait du lien quand il est choisi.
class BoutonDOnglet final : public QAbstractButton {
    Q_OBJECT
public:
    BoutonDOnglet(QString libelle, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Le volet : la barre des onglets, la croix, puis l'onglet choisi (les
// commentaires ou l'activité).
class VoletDeNote final : public QWidget {
    Q_OBJECT
public:
    static inline const QString libelleFermer = QStringLiteral("Fermer le panneau");
    static constexpr int largeur = 320;

    VoletDeNote(QString noteId, ActiviteDeNoteModele* activite, CommentairesDeNoteModele* commentaires,
                Liaison<OngletDuVolet>& onglet, std::function<void(const QString&)> allerAuBloc, bool enFeuille,
                std::function<void()> fermer, std::function<API*()> api = {}, QWidget* parent = nullptr);
    BoutonDOnglet* bouton(OngletDuVolet onglet) const;
    BoutonRondDeFeuille* boutonFermer() const { return fermer_; }
    BoutonPlusDActions* boutonPlus() const { return plus_; }
    QWidget* contenu(OngletDuVolet onglet) const;
    // Les contenus des onglets, construits la première fois qu'ils viennent à l'écran.
    OngletActivite* ongletActivite() const { return activite_; }
    OngletCommentaires* ongletCommentaires() const { return commentairesVue_; }
    OngletDuVolet ongletMontre() const;
    void poserNote(const QString& noteId) { noteId_ = noteId; }
    const QString& noteId() const { return noteId_; }

protected:
    // Le fond de page à côté du contenu ; rien en feuille, qui a le sien.
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void suivre();
    QPointer<ActiviteDeNoteModele> activiteModele_;
    std::function<API*()> api_;
    QString noteId_;
    QPointer<CommentairesDeNoteModele> commentaires_;
    QPointer<Liaison<OngletDuVolet>> onglet_;
    std::function<void(const QString&)> allerAuBloc_;
    bool enFeuille_;
    QList<BoutonDOnglet*> boutons_;
    QList<QWidget*> contenus_;
    QStackedLayout* pile_;
    BoutonRondDeFeuille* fermer_;
    BoutonPlusDActions* plus_;
    OngletActivite* activite_ = nullptr;
    OngletCommentaires* commentairesVue_ = nullptr;
};

// La visionneuse des versions en feuille : l'aperçu de la version choisie à
// gauche, la colonne des versions à droite derrière un filet, le pied
// « Restaurer » qui demande confirmation. Elle s'ouvre sur l'état courant.
class VisionneuseDeVersions final : public FeuilleQuorel {
    Q_OBJECT
public:
    static inline const QString titre = QStringLiteral("Historique des versions");
    static inline const QString sousTitre =
        QStringLiteral("Parcourez les versions de la note. Ce qui a changé depuis la version précédente est teinté.");

    // 940 points de large sur 640 de haut.
    static constexpr int largeurDeLaFeuille = 940;
    static constexpr double hauteurDeLaFeuille = 640;
    static constexpr int largeurDeLaColonne = 264;

    VisionneuseDeVersions(QString noteId, std::optional<QString> jeton,
                          std::function<QCoro::Task<bool>()> avantRestaurer,
                          std::function<void(const NoteDetail&)> restauree, API* api = nullptr,
                          QWidget* parent = nullptr);
    const QString& noteId() const { return noteId_; }
    const std::optional<QString>& jeton() const { return jeton_; }
    VersionsModele* modele() const { return modele_; }
    ChoixDeVersion* choix() const { return choix_; }
    QList<LigneDeVersion*> lignes() const;
    QList<SegmentRendu*> segments() const;
    // Ce que montrent la colonne et l'aperçu : "attente", "echec" ou "pret".
    QString montreLaListe() const;
    QString montreLApercu() const;
    Texte* titreDeLaVersion() const { return titreVersion_; }
    Texte* versionVide() const { return vide_; }
    // La confirmation de la restauration est présentée.
    Liaison<bool>& confirmer() { return confirmer_; }

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void suivre();
    QString noteId_;
    std::optional<QString> jeton_;
    API* api_;
    VersionsModele* modele_;
    ChoixDeVersion* choix_;
    bool charge_ = false;
    Liaison<bool> confirmer_{false};
    QStackedLayout* liste_;
    QStackedLayout* apercu_;
    QWidget* rangees_;
    QWidget* colonneApercu_;
    QHBoxLayout* margesApercu_ = nullptr;
    Texte* echecListe_;
    Texte* echecApercu_;
    Texte* titreVersion_;
    Texte* vide_;
    QList<SegmentRendu*> segments_;
    std::optional<VersionDeNote> montree_;
};

// Le volet en feuille, quand la place manque à côté du contenu.
class FeuilleDuVolet final : public FeuilleDeDialogue {
    Q_OBJECT
public:
    FeuilleDuVolet(VoletDeNote* volet, QWidget* parent = nullptr);
    VoletDeNote* volet() const { return volet_; }

private:
    VoletDeNote* volet_;
};

// Le contenu d'une note avec son volet et sa visionneuse. Le volet se pose à
// côté du contenu quand l'ensemble a au moins 840 points de large, sinon il
// s'ouvre en feuille : le contenu garde toute sa largeur.
class HistoriqueDeNote final : public QWidget {
    Q_OBJECT
public:
    static constexpr int largeurAVolet = 840;

    struct Entrees {
        Liaison<bool>* activiteOuverte = nullptr;
        Liaison<bool>* versionsOuvertes = nullptr;
        Liaison<OngletDuVolet>* onglet = nullptr;
        // La note montrée et le jeton de son bail, lus à chaque ouverture.
        std::function<QString()> noteId;
        std::function<std::optional<QString>()> jeton;
        // Attendue avant une restauration : vrai quand elle peut se faire.
        std::function<QCoro::Task<bool>()> avantRestaurer;
        // Les marques de version de l'activité et des commentaires (relectures).
        std::function<std::optional<QString>()> versionActivite;
        std::function<std::optional<QString>()> versionCommentaires;
        CommentairesDeNoteModele* commentaires = nullptr;
        std::function<API*()> api;
        std::function<void(const QString&)> allerAuBloc;
        std::function<void(const NoteDetail&)> restauree;
    };

    // `contenu` passe dans cette vue, à gauche du volet.
    HistoriqueDeNote(QWidget* contenu, Entrees entrees, QWidget* parent = nullptr);
    VoletDeNote* volet() const { return volet_; }
    QWidget* filet() const { return filet_; }
    FeuilleLiee* visionneuse() const { return visionneuse_; }
    // La feuille du volet, présentée tant que le volet est ouvert et la place manque.
    FeuilleLiee* feuilleDuVolet() const { return feuilleDuVolet_; }
    ActiviteDeNoteModele* activite() const { return activite_; }
    // La marque de version de l'activité a changé : relue si son onglet est à l'écran.
    void activiteChangee();
    // La note montrée a pu changer : le volet la prend, son activité à l'écran est relue.
    void noteChangee() { suivre(); }
    // La marque de version des commentaires a changé : relus (marqués lus si leur onglet est à l'écran),
    // sauf à la première marque reçue.
    void commentairesChanges();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void suivre();
    // Le volet ouvert, et la place manque à côté du contenu.
    bool enFeuille() const;
    // L'onglet de l'activité est à l'écran (volet ouvert dessus, à côté ou en feuille).
    bool activiteVue() const;
    Entrees entrees_;
    ActiviteDeNoteModele* activite_;
    // La note dont l'activité a été lue depuis que son onglet est à l'écran.
    std::optional<QString> activiteLue_;
    // L'onglet des commentaires est à l'écran.
    bool commentairesVus() const;
    // Une demande du modèle des commentaires : ouvrir le volet sur eux, ou le fermer (bascule).
    void servirLaDemande();
    std::optional<std::pair<QString, bool>> commentairesSuivis_;
    std::optional<QString> versionCommentaires_;
    qint64 demandeVue_ = 0;
    QWidget* filet_;
    VoletDeNote* volet_;
    FeuilleLiee* visionneuse_;
    Liaison<bool> feuilleOuverte_{false};
    FeuilleLiee* feuilleDuVolet_;
};

// Les trois états de l'hôte que tient le modèle de l'éditeur (ses champs et
// `gesteChange`), en liaisons qui le suivent et l'écrivent.
class EtatsDuVolet final : public QObject {
    Q_OBJECT
public:
    explicit EtatsDuVolet(NoteEditeurModele* editeur, QObject* parent = nullptr);
    Liaison<bool> activiteOuverte{false};
    Liaison<bool> versionsOuvertes{false};
    Liaison<OngletDuVolet> onglet{OngletDuVolet::commentaires};

private:
    void lire();
    void ecrire();
    QPointer<NoteEditeurModele> editeur_;
    bool lecture_ = false;
};
