#pragma once
// La demande de synthèse d'une note : le modèle et les sources choisis pour
// la note montrée, la demande en vol, et son envoi au service. Une par page
// de note (ou par éditeur), donnée au panneau de la synthèse, au bouton
// flottant et au choix du modèle. Le service rédige ; le geste demande et dit
// les échecs.

#include "Core/Modeles/Notes/NoteDetail.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;

class GesteSynthese final : public QObject {
    Q_OBJECT
public:
    static inline const QString sourcesParDefaut = QStringLiteral("transcription_et_notes");

    explicit GesteSynthese(QObject* parent = nullptr);

    // Le modèle choisi pour la prochaine synthèse ; aucun : celui du service.
    const std::optional<QString>& modele() const { return modele_; }
    void definirModele(std::optional<QString> modele);
    // "transcription_et_notes" ou "transcription".
    const QString& sources() const { return sources_; }
    void definirSources(QString sources);
    // Le modèle du service quand aucun n'est choisi, tel que la note le sert.
    const std::optional<QString>& modeleParDefaut() const { return modeleParDefaut_; }
    // Une demande part.
    bool enVol() const { return enVol_; }

    // Prend les options servies d'une note ; le choix fait pour la même note
    // survit à ses relectures.
    void poser(const NoteDetail& note);

    // Demande la synthèse de `noteId` ; une seule à la fois. Réussie : la note
    // rendue va à `surNote`. Échouée : un message d'erreur (sauf annulation),
    // puis la note relue va à `surNote` ; une relecture échouée ne dit rien.
    // Le geste est le propriétaire des requêtes : parti, rien ne suit.
    QCoro::Task<> generer(QString noteId, bool ecraser, API* api, std::function<void(NoteDetail)> surNote);

signals:
    void change();

private:
    void definirEnVol(bool enVol);
    std::optional<QString> modele_;
    QString sources_ = sourcesParDefaut;
    std::optional<QString> modeleParDefaut_;
    bool enVol_ = false;
    std::optional<QString> noteId_;
};
