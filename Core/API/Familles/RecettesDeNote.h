#pragma once
// Les recettes d'une ancre pour un écran : la vue montrée, rechargée depuis le
// service et tenue à jour par la notification "quorel.recettesChangees". Tous
// les magasins du programme partagent un cache des vues par ancre normalisée.
// Sur le fil principal seulement.

#include "Core/Modeles/Recettes/VueRecettes.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

class RecettesDeNote final : public QObject {
    Q_OBJECT
public:
    // Informations : "cle" (l'ancre normalisée, "" sans ancre) et "vue" (une VueRecettes).
    static const QString quorelRecettesChangees;

    explicit RecettesDeNote(QObject* parent = nullptr);
    ~RecettesDeNote() override;

    const std::optional<VueRecettes>& vue() const { return vue_; }
    // L'ancre normalisée du dernier chargement ("" sans ancre) ; absente avant.
    const std::optional<QString>& ancre() const { return ancre_; }

    // Montre d'abord la vue en cache de l'ancre, puis celle du service. Ne lève jamais.
    QCoro::Task<> charger(std::optional<QString> ancre);

    // Sans blancs ni tabulations aux bouts ; préfixée de "note:" sans ":" ; absente vide.
    static std::optional<QString> normaliser(const std::optional<QString>& ancre);
    // Une vue neuve pour une ancre : le cache ne garde qu'elle, et tous les magasins l'apprennent.
    static void poser(const VueRecettes& vue, const std::optional<QString>& ancre);
    // La vue en cache d'une ancre normalisée.
    static std::optional<VueRecettes> enCache(const QString& cle);
    // À la déconnexion : les recettes d'un autre compte n'ont rien à voir.
    static void vider();

signals:
    void vueChangee();

private:
    void recevoir(const QVariantMap& infos);
    void montrer(std::optional<VueRecettes> vue);

    std::optional<VueRecettes> vue_;
    std::optional<QString> ancre_;
    QMetaObject::Connection abonnement_;
};
