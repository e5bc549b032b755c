#pragma once
// Une disposition de haut en bas pour une longue colonne qui défile : chaque
// élément prend sa hauteur voulue (à la largeur de la colonne) et n'est jamais
// écrasé ni étiré ; la place en trop va aux ressorts (`addStretch`), sinon reste
// au bas. Les hauteurs (retenues pour deux largeurs) et les totaux se relisent
// une fois par invalidation, d'un même passage ; une pose reprend
// au premier élément dont la hauteur voulue change, sans relire ceux d'avant, et
// s'arrête dès qu'un élément finit où il finissait : une rangée qui grandit ne
// déplace que celles d'en dessous. Après une insertion (sans retrait), ceux de
// la fin se retrouvent par le bas : une rangée posée au-dessus d'autres que rien
// ne déplace ne les parcourt pas.

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtWidgets/QBoxLayout>

class DispositionEnPile final : public QBoxLayout {
public:
    explicit DispositionEnPile(QWidget* parent = nullptr);

    void invalidate() override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int largeur) const override;
    int minimumHeightForWidth(int largeur) const override { return heightForWidth(largeur); }
    Qt::Orientations expandingDirections() const override;
    QLayoutItem* takeAt(int index) override;

private:
    struct Totaux {
        QSize indication, minimum, maximum;
        bool hauteurSelonLargeur = false;
        Qt::Orientations expansion;
    };
    const Totaux& totaux() const;
    // Les hauteurs voulues des éléments à une largeur de contenu (-1 : vide), et leur total.
    struct Hauteurs {
        int largeur = -1;
        bool aJour = false;
        // Lue depuis la dernière invalidation ; lue avant elle (à refaire d'avance).
        bool lue = false, vive = false;
        QList<int> liste;
        int total = 0;
    };
    const Hauteurs& hauteurs(int largeur) const;
    // Refait, d'un passage, les totaux et les hauteurs qui ne sont plus à jour, à la
    // largeur demandée (nulle : aucune) et à celles lues avant l'invalidation.
    void relire(const Hauteurs* demandee) const;

    mutable bool totauxAJour_ = false;
    mutable Totaux totaux_;
    // Deux largeurs retenues : une zone qui défile demande sa hauteur avec et
    // sans sa barre, tour à tour, à chaque mise en page.
    mutable Hauteurs hauteurs_[2];
    mutable int plusRecentes_ = 0;
    // Les éléments et les rangs des ressorts, relus avec les hauteurs.
    mutable QList<QLayoutItem*> elements_;
    mutable QList<int> ressorts_;
    // Le dernier passage : le haut et la largeur de sa place et, pour chaque élément, la hauteur voulue
    // qu'il a eue et où il finit. Tant qu'aucun élément n'est retiré, ceux du
    // début dont la hauteur voulue n'a pas changé sont encore à leur place.
    QRect hautDuPassage_;
    int ecartDuPassage_ = 0;
    struct Pose {
        QLayoutItem* element = nullptr;
        int voulue = -2;
        int fin = 0;
        bool avant = false;
    };
    QList<Pose> passage_;
    bool sansReste_ = false;
    bool retire_ = true;
};
