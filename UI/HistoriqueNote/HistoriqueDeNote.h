#pragma once
// Ce qui entoure le contenu d'une note pour son histoire et sa discussion, au
// plus simple : le volet (onglets « Commentaires » et « Activité », croix
// « Fermer le panneau ») posé à droite du contenu derrière un filet, et la
// visionneuse des versions en feuille. Ouvert, onglet et visionneuse sont des
// états de l'hôte, donnés en liaisons : ses menus et le volet agissent sur les
// mêmes valeurs.

#include "Core/Editeur/NoteEditeurModele.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BoutonRondDeFeuille;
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

// Le volet : la barre des onglets, la croix, puis l'onglet choisi. Aucun
// onglet n'a encore de contenu à lui : chacun est un cadre vide nommé.
class VoletDeNote final : public QWidget {
    Q_OBJECT
public:
    static inline const QString libelleFermer = QStringLiteral("Fermer le panneau");
    static constexpr int largeur = 320;

    VoletDeNote(QString noteId, CommentairesDeNoteModele* commentaires, Liaison<OngletDuVolet>& onglet,
                std::function<void(const QString&)> allerAuBloc, bool enFeuille, std::function<void()> fermer,
                QWidget* parent = nullptr);
    BoutonDOnglet* bouton(OngletDuVolet onglet) const;
    BoutonRondDeFeuille* boutonFermer() const { return fermer_; }
    QWidget* contenu(OngletDuVolet onglet) const;
    OngletDuVolet ongletMontre() const;
    void poserNote(const QString& noteId) { noteId_ = noteId; }
    const QString& noteId() const { return noteId_; }

private:
    void suivre();
    QString noteId_;
    QPointer<CommentairesDeNoteModele> commentaires_;
    QPointer<Liaison<OngletDuVolet>> onglet_;
    std::function<void(const QString&)> allerAuBloc_;
    bool enFeuille_;
    QList<BoutonDOnglet*> boutons_;
    QList<QWidget*> contenus_;
    QStackedLayout* pile_;
    BoutonRondDeFeuille* fermer_;
};

// La visionneuse des versions, au plus simple : son cadre de feuille
// (« Historique des versions », la croix « Fermer »), pour une note, le jeton
// de son bail, la purge demandée avant une restauration et la note restaurée.
class VisionneuseDeVersions final : public FeuilleQuorel {
    Q_OBJECT
public:
    static inline const QString titre = QStringLiteral("Historique des versions");
    static inline const QString sousTitre =
        QStringLiteral("Parcourez les versions de la note. Ce qui a changé depuis la version précédente est teinté.");

    // 640 points de haut ; la classe large en attendant ses 940 points de large.
    static constexpr double hauteurDeLaFeuille = 640;

    VisionneuseDeVersions(QString noteId, std::optional<QString> jeton,
                          std::function<QCoro::Task<bool>()> avantRestaurer,
                          std::function<void(const NoteDetail&)> restauree, QWidget* parent = nullptr);
    const QString& noteId() const { return noteId_; }
    const std::optional<QString>& jeton() const { return jeton_; }

private:
    QString noteId_;
    std::optional<QString> jeton_;
    std::function<QCoro::Task<bool>()> avantRestaurer_;
    std::function<void(const NoteDetail&)> restauree_;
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

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void suivre();
    // Le volet ouvert, et la place manque à côté du contenu.
    bool enFeuille() const;
    Entrees entrees_;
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
