#pragma once
// La feuille du mot de passe : le changer (l'actuel est demandé) ou en
// définir un pour un compte qui se connecte par un fournisseur. Le nouveau
// compte au moins huit caractères perçus ; rien n'est rogné. La demande
// appartient à la session : la feuille fermée, elle va à son terme, recopie
// la session dans les pages de l'éditeur (changement seulement) et rend le
// profil servi à `fait`.

#include "Core/Modeles/Models/Profil.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Session;

class MotDePasseModele final : public QObject {
    Q_OBJECT
public:
    using Fait = std::function<void(Profil)>;
    static constexpr int minimum = 8;

    MotDePasseModele(Session& session, bool aUnMotDePasse, QString compteExterne, Fait fait, QObject* parent = nullptr);

    bool aUnMotDePasse() const { return aUnMotDePasse_; }
    QString titre() const;
    QString sousTitre() const;
    QString actionTitre() const;

    const QString& ancien() const { return ancien_; }
    const QString& nouveau() const { return nouveau_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    bool envoi() const { return envoi_; }
    void definirAncien(QString ancien);
    void definirNouveau(QString nouveau);

    // Les caractères perçus (huit émojis en font huit).
    static int caracteres(const QString& texte);
    bool actionActive() const { return caracteres(nouveau_) >= minimum && !envoi_; }
    // Rien quand l'action n'est pas active.
    void valider();

signals:
    void change();
    void fermer();

private:
    QCoro::Task<> envoyer();

    QPointer<Session> session_;
    bool aUnMotDePasse_;
    QString compteExterne_;
    Fait fait_;
    QString ancien_;
    QString nouveau_;
    std::optional<QString> erreur_;
    bool envoi_ = false;
};
