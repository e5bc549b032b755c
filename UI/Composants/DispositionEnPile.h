#pragma once
// Une disposition de haut en bas pour une longue colonne qui défile : chaque
// élément prend sa hauteur voulue (à la largeur de la colonne) et n'est jamais
// écrasé ni étiré ; la place en trop va aux ressorts (`addStretch`), sinon reste
// au bas. Les hauteurs se relisent une fois par invalidation, et seuls les
// éléments dont la place change sont reposés : une rangée qui grandit ne
// déplace que celles d'en dessous.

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
    // Les hauteurs voulues des éléments à une largeur de contenu (-1 : vide).
    const QList<int>& hauteurs(int largeur) const;

    mutable bool totauxAJour_ = false;
    mutable Totaux totaux_;
    mutable int largeurDesHauteurs_ = -1;
    mutable QList<int> hauteurs_;
    mutable int totalDesHauteurs_ = 0;
    // Le dernier passage : sa place, et le haut et la hauteur de chaque élément.
    // Tant qu'aucun élément n'est retiré, ceux du début qui n'ont bougé ni de
    // haut ni de hauteur sont encore à leur place, sans la relire.
    QRect placeDuPassage_;
    struct Pose {
        QLayoutItem* element = nullptr;
        int haut = 0, hauteur = -1;
        bool operator==(const Pose&) const = default;
    };
    QList<Pose> passage_;
    bool retire_ = true;
};
