#pragma once
// Le service de dictée des composeurs sur le vrai micro et les vrais
// moteurs : posé par le module des réunions, qui tient la couche audio.

#include "Core/Composeur/DicteeDuComposeur.h"

class ServiceDeDicteeReel final : public ServiceDeDictee {
public:
    bool surLAppareil() const override;
    QCoro::Task<> preparer(bool nuage, QObject* appelant) override;
    QCoro::Task<std::unique_ptr<PriseDeDictee>> ouvrir(QObject* appelant, std::function<void()> surArret) override;
    qint64 echantillons(const QString& fichier) override;
    QCoro::Task<QString> transcrire(QString fichier, bool nuage, ParLeServeur parLeServeur,
                                    QObject* appelant) override;
    void effacer(const QString& fichier) override;

    // Le service du processus.
    static ServiceDeDicteeReel& partage();
};
