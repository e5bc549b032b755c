#pragma once
// L'éditeur de la charte des livrables : la couleur principale, l'accent et
// le pied de page de l'utilisateur, chacun laissé vide pour reprendre la
// valeur de l'organisation. L'enregistrement part de la charte servie et n'en
// change que ces trois valeurs ; l'écran ouvert sans charte prend ses champs
// de la première qui arrive, tant que l'utilisateur n'a rien tapé. Les envois
// appartiennent à la session et n'écrivent que dans un modèle encore en vie.

#include "Core/Modeles/Models/CharteLivrables.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class Session;

class CharteModele final : public QObject {
    Q_OBJECT
public:
    using Apres = std::function<QCoro::Task<>()>;

    CharteModele(Session& session, std::optional<CharteLivrables> charte, Apres apres, QObject* parent = nullptr);

    const std::optional<CharteLivrables>& charte() const { return charte_; }
    // Une charte relue par l'appelant : les valeurs héritées suivent ; les champs
    // ne la prennent que s'ils n'ont encore reçu aucune charte ni aucune frappe.
    void definirCharte(std::optional<CharteLivrables> charte);

    const QString& primaire() const { return primaire_; }
    const QString& accent() const { return accent_; }
    const QString& pied() const { return pied_; }
    void definirPrimaire(QString t);
    void definirAccent(QString t);
    void definirPied(QString t);
    bool envoi() const { return envoi_; }

    QString heritePrimaire() const;
    QString heriteAccent() const;
    // Le pied de l'organisation, « — » quand elle n'en a pas.
    QString heritePied() const;
    // La couleur de l'aperçu : la valeur tapée, sinon l'héritée ; magenta quand elle se lit mal.
    static QColor apercu(const QString& valeur, const QString& herite);

    void enregistrer();
    // Le retour aux valeurs de l'organisation (après confirmation).
    void effacer();
    QCoro::Task<> rafraichir();

signals:
    void change();

private:
    void remplir();
    QCoro::Task<> envoyer(ChartePosee style);
    QCoro::Task<> oublier();

    QPointer<Session> session_;
    std::optional<CharteLivrables> charte_;
    Apres apres_;
    QString primaire_;
    QString accent_;
    QString pied_;
    bool rempli_ = false;
    bool tape_ = false;
    bool envoi_ = false;
};
