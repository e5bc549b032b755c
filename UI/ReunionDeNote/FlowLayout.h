#pragma once
// La disposition qui passe à la ligne : les éléments dans leur ordre, une
// nouvelle ligne dès que le suivant ne tient plus dans la largeur. Un élément
// plus large que la ligne y reste seul et déborde plutôt que de la laisser vide.

#include <QtWidgets/QLayout>

#include <limits>

class FlowLayout final : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(double espacement, QWidget* parent = nullptr);
    ~FlowLayout() override;

    double espacement() const { return espacement_; }

    // La taille que prennent les éléments sous cette largeur (infinie : une seule ligne).
    QSizeF tailleSous(double largeur = std::numeric_limits<double>::infinity()) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // La taille d'un élément : l'idéale, sinon sa hauteur sous la largeur offerte quand l'idéale la dépasse.
    static QSize mesure(QLayoutItem* item, double largeur);
    double espacement_;
    QList<QLayoutItem*> elements_;
};
