#pragma once
// L'icône de l'application dans la zone de notification du bureau
// (StatusNotifierItem et son menu D-Bus), seulement quand un hôte l'affiche.

#include <QtCore/QObject>
#include <QtGui/QIcon>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace Plateforme {

// Le dessin sous un nom d'icône du thème : un hôte de la zone prend l'icône
// installée sous ce nom, le dessin à défaut.
QIcon iconeNommee(const QIcon& dessin, const QString& nom);

class IconeDeZone : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Un hôte de la zone de notification tourne sur ce bureau.
    virtual bool hoteDisponible() const = 0;
    // Montre l'icône avec son menu (qui reste à l'appelant) ; faux sans hôte.
    virtual bool montrer(const QIcon& icone, const QString& infobulle, QMenu* menu) = 0;
    virtual void cacher() = 0;
    virtual bool visible() const = 0;

signals:
    // Un clic sur l'icône elle-même.
    void activee();
    // Un hôte est arrivé ou parti : hoteDisponible() peut avoir changé.
    void hoteChange();
};

class IconeDeZoneQt final : public IconeDeZone {
    Q_OBJECT
public:
    explicit IconeDeZoneQt(QObject* parent = nullptr);
    ~IconeDeZoneQt() override;
    bool hoteDisponible() const override;
    bool montrer(const QIcon& icone, const QString& infobulle, QMenu* menu) override;
    void cacher() override;
    bool visible() const override;

private:
    std::unique_ptr<QSystemTrayIcon> icone_;
};

class IconeDeZoneDouble final : public IconeDeZone {
    Q_OBJECT
public:
    using IconeDeZone::IconeDeZone;
    bool hoteDisponible() const override { return hote; }
    bool montrer(const QIcon&, const QString&, QMenu* m) override;
    void cacher() override { visible_ = false; }
    bool visible() const override { return visible_; }
    void cliquer() { emit activee(); }
    bool hote = true;
    QMenu* menu = nullptr;
    QIcon icone;
    QString infobulle;

private:
    bool visible_ = false;
};

}  // namespace Plateforme
