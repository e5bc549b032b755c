#pragma once
// Le panneau translucide posé sur le fil tant que des fichiers y sont
// traînés : l'image, « Déposez vos fichiers pour les joindre » et, quand le
// modèle du fil ne lit pas les images, la précision. Il ne prend aucun clic.

#include <QtWidgets/QWidget>

#include <optional>

class Texte;

class ZoneDeDepot final : public QWidget {
    Q_OBJECT
public:
    explicit ZoneDeDepot(QWidget* parent = nullptr);
    void definirPrecision(std::optional<QString> precision);
    std::optional<QString> precision() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Texte* precision_;
};
