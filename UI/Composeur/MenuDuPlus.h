#pragma once
// Le panneau du « + » : ses rangées sur une carte aux coins de 12, posé par
// son accroche juste au-dessus du bouton, décalé de 3 points, large de 320.
// L'accroche suit le drapeau du composeur : elle montre le panneau tant qu'il
// est levé, le rebâtit à chaque changement de réglages, et le referme sur un
// choix, sur Échap ou sur un clic ailleurs dans l'hôte. Défilable, le panneau
// qui ne tient pas au-dessus du bouton défile ; sinon il garde sa hauteur. Il
// vient et part en fondu, glissant depuis le bas, au pas de la bascule du « + ».

#include "Core/Composeur/MenuPlus.h"
#include "UI/Composants/Boutons.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class Animateur;
class ComposeurDeDiscussion;
class FilDeDiscussion;
class PiecesDuComposeur;
class QScrollArea;
class QVBoxLayout;
class Session;

// Une rangée : pictogramme, titre, détail à chiffres égaux, chevron.
class LigneDuMenuPlus final : public BoutonBase {
    Q_OBJECT
public:
    LigneDuMenuPlus(MenuPlus::Ligne ligne, QWidget* parent = nullptr);
    const MenuPlus::Ligne& ligne() const { return ligne_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MenuPlus::Ligne ligne_;
};

class PanneauDuPlus final : public QWidget {
    Q_OBJECT
public:
    explicit PanneauDuPlus(QWidget* parent = nullptr);
    // `avecFeuilles` faux : seules les rangées qui agissent d'elles-mêmes.
    void definirMenu(const MenuPlus& menu, bool avecFeuilles);
    QList<LigneDuMenuPlus*> lignes() const;
    // La hauteur de toutes les rangées, marges comprises.
    int hauteurNaturelle() const;
    QScrollArea* defilement() const { return defile_; }

signals:
    void choisie(const MenuPlus::Ligne& ligne);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QScrollArea* defile_;
    QWidget* contenu_;
    QVBoxLayout* pile_;
    MenuPlus menu_;
    bool avecFeuilles_ = false;
    bool pose_ = false;
};

class MenuDuPlusAccroche final : public QObject {
    Q_OBJECT
public:
    // Le panneau vit dans `hote` ; le fil donne les réglages et le niveau.
    MenuDuPlusAccroche(QWidget* hote, ComposeurDeDiscussion* composeur, Session* session, FilDeDiscussion* fil,
                       PiecesDuComposeur& pieces);

    PanneauDuPlus* panneau() const { return panneau_; }
    // L'image du panneau qui part, le temps de son départ.
    QWidget* depart() const { return depart_; }
    // La durée de la venue et du départ, celle de la bascule du « + ».
    static constexpr int dureeDuMouvement = 180;
    // Ce que font les rangées des feuilles ; sans elle, ces rangées ne se montrent pas.
    void definirOuvrir(std::function<void(FeuilleDuComposeur)> ouvrir);
    // Vrai dans le volet d'une note : les rangées qui ne tiennent pas défilent.
    void definirDefilable(bool defilable);

protected:
    bool eventFilter(QObject* objet, QEvent* e) override;

private:
    void suivre();
    void placer();
    void choisir(const MenuPlus::Ligne& ligne);
    void venir();
    void partir();
    QPointer<QWidget> hote_;
    QPointer<ComposeurDeDiscussion> composeur_;
    QPointer<Session> session_;
    QPointer<FilDeDiscussion> fil_;
    PiecesDuComposeur& pieces_;
    PanneauDuPlus* panneau_;
    std::function<void(FeuilleDuComposeur)> ouvrir_;
    bool defilable_ = false;
    Animateur* venue_;
    QPointer<QWidget> depart_;
};
