#pragma once
// Le signalement d'une note : les motifs servis, le motif choisi, le
// commentaire, l'envoi et la phrase rendue par le service.

#include "Core/Modeles/Diagnostics/VueSignalements.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class API;

class SignalementDeNote final : public QObject {
    Q_OBJECT
public:
    SignalementDeNote(API* api, CibleDeSignalement cible, QObject* parent = nullptr);

    const CibleDeSignalement& cible() const { return cible_; }
    QString titre() const;
    // « Les motifs n'ont pas pu être chargés. » après un échec de lecture, sinon l'invitation à choisir.
    QString sousTitre() const;
    // « Envoi… » pendant l'envoi, sinon « Envoyer le signalement ».
    QString actionTitre() const;
    QCoro::Task<> charger();
    const std::optional<VueSignalements>& vue() const { return vue_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    bool enCours() const { return enCours_; }
    void choisir(const QString& motif);
    const std::optional<QString>& motif() const { return motif_; }
    QString texte;
    // Retient les précisions bornées (en unités UTF-16) et les rend.
    QString definirTexte(const QString& t);
    bool peutEnvoyer() const;
    // Vrai quand le service a pris le signalement (sa phrase est montrée).
    QCoro::Task<bool> envoyer();

signals:
    void change();

private:
    QPointer<API> api_;
    CibleDeSignalement cible_;
    std::optional<VueSignalements> vue_;
    std::optional<QString> erreur_;
    std::optional<QString> motif_;
    bool enCours_ = false;
};
