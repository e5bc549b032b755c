#pragma once
// La feuille du transfert de contenu : la vue servie pour le choix en cours
// (organisation, adresse), relue à chaque changement (0,6 s après la dernière
// frappe), la preuve, l'envoi. Une seule lecture vit à la fois : la suivante
// annule la précédente, et la fermeture de la feuille l'annule aussi. L'envoi
// appartient à la session ; après lui, conversations et projets sont relus.

#include "Core/Modeles/VuesServies/VueTransfert.h"

#include "Core/Annulation.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

class TransfertContenuModele final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 attenteDeFrappeMs = 600;
    static const QString& echecDeLecture();

    explicit TransfertContenuModele(Session& session, QObject* parent = nullptr);

    const std::optional<VueTransfert>& vue() const { return vue_; }
    const std::optional<QString>& organisation() const { return organisation_; }
    const QString& email() const { return email_; }
    const QString& saisie() const { return saisie_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    bool envoi() const { return envoi_; }
    bool lecture() const { return lecture_; }

    std::optional<QString> sousTitre() const;
    QString actionTitre() const;
    bool actionActive() const;

    // Une frappe dans l'adresse : la preuve s'efface, la vue est relue après l'attente.
    void definirEmail(QString email);
    void definirSaisie(QString saisie);
    // Rien quand c'est déjà l'organisation choisie ; sinon la preuve s'efface et la vue est relue aussitôt.
    void choisir(const QString& id);
    // Entrée dans l'adresse : relit aussitôt, sauf quand la vue de ce choix est lue ou en lecture.
    void arreterAdresse();
    // Relit la vue, après `apresMs` s'il est donné.
    void relire(std::optional<qint64> apresMs = std::nullopt);
    void transferer();

signals:
    void change();
    void fermer();

private:
    QString requeteCourante() const;
    QCoro::Task<> lire(QObject* proprietaire, std::optional<QString> organisation, QString email,
                       std::optional<qint64> apresMs);
    QCoro::Task<> envoyer();

    QPointer<Session> session_;
    Annulation::Remplacable lecteur_;
    std::optional<VueTransfert> vue_;
    std::optional<QString> organisation_;
    QString email_;
    QString saisie_;
    std::optional<QString> erreur_;
    bool envoi_ = false;
    bool lecture_ = false;
    std::optional<QString> demandee_;
    std::optional<QString> lue_;
};
