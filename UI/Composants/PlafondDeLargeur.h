#pragma once
// Une mise en page d'un seul enfant qui lui offre au plus une largeur
// donnée : la vue prend la largeur qu'il lui faut, jusqu'au plafond.

#include <QtWidgets/QLayout>

#include <optional>

class PlafondDeLargeur final : public QLayout {
    Q_OBJECT
public:
    explicit PlafondDeLargeur(std::optional<double> plafond, QWidget* parent = nullptr);
    ~PlafondDeLargeur() override;

    void definirPlafond(std::optional<double> plafond);
    // La largeur offerte à l'enfant pour une largeur proposée (absente : non précisée).
    static std::optional<double> largeurOfferte(std::optional<double> proposee, std::optional<double> plafond);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int largeur) const override;
    void setGeometry(const QRect& r) override;

private:
    std::optional<double> plafond_;
    QList<QLayoutItem*> items_;
};
