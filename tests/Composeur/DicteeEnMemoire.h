/*
 * Stands in for the dictation service so that tests can drive each step by hand. A test sets the
 * refusals and the hold flags first, then lets the dictation call preparer, ouvrir, echantillons
 * and transcrire. A held step waits for the relache signal, which relacher emits. The counters and
 * lists record what was asked, and a recording reports back through the service that made it.
 */
#pragma once
// Le service de dictée en mémoire : chaque étape réussit, refuse ou attend
// qu'on la relâche ; il compte ce qu'on lui demande.

#include "Core/Annulation.h"
#include "Core/Composeur/DicteeDuComposeur.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>

#include <qcoro/qcorosignal.h>

#include <optional>
#include <stdexcept>

class DicteeEnMemoire final : public QObject, public ServiceDeDictee {
    Q_OBJECT
public:
    // Keeps a bare pointer to the service, which must therefore outlive each recording.
    struct Prise final : PriseDeDictee {
        DicteeEnMemoire* service;
        QString chemin;
        bool close = false;
        Prise(DicteeEnMemoire* s, QString c) : service(s), chemin(std::move(c)) {}
        void arreter() override {
            // A second stop does nothing, so arrets counts recordings stopped rather than calls.
            if (close)
                return;
            close = true;
            ++service->arrets;
            // Once stopped by hand, the recording can no longer announce a stop of its own.
            service->surArret = nullptr;
        }
        QString fichier() const override { return chemin; }
    };

    bool appareil = true;
    std::optional<QString> refusPreparation, refusOuverture, refusLecture, refusTranscription;
    bool retenirOuverture = false, retenirTranscription = false;
    qint64 nombreDEchantillons = 16000;
    QString texte = QStringLiteral("bonjour");
    int ouvertures = 0, transcriptions = 0, arrets = 0;
    QStringList effaces;
    // Stays empty until transcrire is called, so a test can tell "not asked" from false.
    std::optional<bool> nuageRecu;
    std::function<void()> surArret, rappelEnAttente;

    // Rend la main aux étapes retenues.
    void relacher() { emit relache(); }
    // L'enregistrement s'arrête de lui-même (sa limite).
    void arreterDeLuiMeme() {
        // The callback is moved out before it runs: it fires once, and a call to arreter from
        // inside it cannot destroy the function being executed.
        if (auto f = std::exchange(surArret, nullptr))
            f();
    }

    bool surLAppareil() const override { return appareil; }
    QCoro::Task<> preparer(bool nuage, QObject*) override {
        // The refusal applies only when nuage is false.
        if (refusPreparation && !nuage)
            throw std::runtime_error(refusPreparation->toStdString());
        co_return;
    }
    // Le rappel se garde hors de la coroutine : un paramètre de coroutine
    // qui porte une capture n'est pas sûr avec g++ 12.
    QCoro::Task<std::unique_ptr<PriseDeDictee>> ouvrir(QObject* appelant, std::function<void()> rappel) override {
        rappelEnAttente = std::move(rappel);
        return ouvrirPlusTard(appelant);
    }
    QCoro::Task<std::unique_ptr<PriseDeDictee>> ouvrirPlusTard(QObject* appelant) {
        // The caller may be destroyed while the opening is held. The guarded pointer then turns
        // null, and the opening ends as a cancellation, neither counted nor given a file.
        const QPointer<QObject> garde(appelant);
        if (retenirOuverture)
            co_await qCoro(this, &DicteeEnMemoire::relache);
        if (!garde)
            throw Annulation::Annulee{};
        if (refusOuverture)
            throw std::runtime_error(refusOuverture->toStdString());
        ++ouvertures;
        surArret = std::exchange(rappelEnAttente, nullptr);
        co_return std::make_unique<Prise>(this, QStringLiteral("/tmp/dictee-%1.wav").arg(ouvertures));
    }
    qint64 echantillons(const QString&) override {
        if (refusLecture)
            throw std::runtime_error(refusLecture->toStdString());
        return nombreDEchantillons;
    }
    QCoro::Task<QString> transcrire(QString, bool nuage, ParLeServeur parLeServeur, QObject*) override {
        // Counted before the wait, so a test can see that a held transcription has begun.
        ++transcriptions;
        nuageRecu = nuage;
        if (retenirTranscription)
            co_await qCoro(this, &DicteeEnMemoire::relache);
        if (refusTranscription)
            throw std::runtime_error(refusTranscription->toStdString());
        if (!appareil && nuage) {
            // The explicit length is needed because of the zero bytes: 4 + 4 + 4 = 12, whereas a
            // plain C string would stop after the first 4.
            auto envoi = parLeServeur(QByteArray("RIFF\0\0\0\0WAVE", 12));
            co_return co_await std::move(envoi);
        }
        co_return texte;
    }
    void effacer(const QString& fichier) override { effaces << fichier; }

signals:
    void relache();
};
