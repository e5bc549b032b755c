#pragma once
// Les panneaux flottants posés au-dessus des fenêtres (la pastille de
// l'enregistrement) disent ici la place qu'ils couvrent à l'écran ; le bas
// d'un écran qui la croise se relève au-dessus d'eux (`GardeDuBas`), sans
// que le panneau quitte sa place. Les cartes posées dans une fenêtre (la
// carte d'annonce) disent la leur à part (`cartes()`), dans les coordonnées de
// leur fenêtre : une colonne s'en écarte (`ecartDeCote`), un composeur non.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>

#include <optional>

class QBoxLayout;
class QWidget;

class FlottantsAEviter final : public QObject {
    Q_OBJECT
public:
    static FlottantsAEviter& partage();
    static FlottantsAEviter& cartes();
    // Le rectangle qu'un panneau couvre à l'écran ; rien : il n'en couvre plus.
    void poser(const QObject* panneau, std::optional<QRect> ecran);
    QList<QRect> rectangles() const;

    // De combien relever une bande (à l'écran, à sa place sans relevé) pour
    // qu'elle finisse `ecart` points au-dessus de chaque flottant qui la croise,
    // elle ou cet écart sous elle ; 0 quand aucun ne la croise.
    static int releve(const QRect& bande, const QList<QRect>& flottants, int ecart);
    // De combien rentrer le bord droit d'une colonne (dans les coordonnées des
    // flottants) pour qu'elle finisse `ecart` points avant chacun de ceux qui
    // la chevauchent en largeur ; 0 quand aucun ne la chevauche ou quand il
    // lui resterait moins de `largeurMin`, qu'il vaut mieux laisser couverte.
    static int ecartDeCote(const QRect& colonne, const QList<QRect>& flottants, int ecart, int largeurMin);

signals:
    void change();

private:
    FlottantsAEviter() = default;
    QHash<const QObject*, QRect> rectangles_;
};

// Tient la marge basse de `pile` (la disposition de `vue`) à `marge`, plus ce
// qu'il faut pour que `bande` (le composeur) passe au-dessus des flottants.
class GardeDuBas final : public QObject {
    Q_OBJECT
public:
    static constexpr int ecart = 8;
    GardeDuBas(QWidget* vue, QBoxLayout* pile, int marge, QWidget* bande);
    int releve() const { return releve_; }
    // Relit la place de la bande et des flottants.
    void suivre();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QPointer<QWidget> vue_;
    QBoxLayout* pile_;
    int marge_;
    QPointer<QWidget> bande_;
    QPointer<QWidget> fenetre_;
    int releve_ = 0;
    bool prevu_ = false;
};
