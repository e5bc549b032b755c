#pragma once
// L'état partagé du volet latéral d'un projet : le projet montré et la pile
// de ses pages. Vider la pile et retirer le projet ferment le volet.

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

class VoletCentral final : public QObject {
    Q_OBJECT
public:
    static VoletCentral& partage();
    using QObject::QObject;

    const std::optional<QString>& projetId() const { return projetId_; }
    // Les pages du volet, la première en bas.
    const QStringList& pile() const { return pile_; }
    bool ouvert() const { return projetId_.has_value() && !pile_.isEmpty(); }

    void ouvrir(const QString& projetId, const QString& page);
    void fermer();

signals:
    void change();

private:
    std::optional<QString> projetId_;
    QStringList pile_;
};
