#pragma once
// Le relais d'un signal de lien d'une vue (texte ou adresse) vers la
// politique de liens ; il vit autant que la vue.

#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <functional>

class RelaisDeLien final : public QObject {
    Q_OBJECT
public:
    RelaisDeLien(QObject* vue, std::function<void(const QString&)> suivre) : QObject(vue), suivre_(std::move(suivre)) {}

public Q_SLOTS:
    void texte(const QString& lien) { suivre_(lien); }
    void adresse(const QUrl& lien) { suivre_(lien.toString(QUrl::FullyEncoded)); }

private:
    std::function<void(const QString&)> suivre_;
};
