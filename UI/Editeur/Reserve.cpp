/*
 * Hands out web views loaded in advance and takes them back for reuse. prendre() pops a free view
 * or builds one with neuve(), then schedules a replacement if none is left. generations_ records
 * the generation each view was made in, and rendre() keeps a view only if that is still the
 * current one. vider() starts a new generation with a fresh profile. A destroyed view removes
 * itself from both containers through oublier().
 */
#include "UI/Editeur/Reserve.h"

#include "Core/Session/Session.h"
#include "Plateforme/MagasinCookies.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"

#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

namespace {
Reserve* reservePartagee = nullptr;
}

Reserve::Reserve(Plateforme::FabriqueDeVues* fabrique, QObject* parent)
    : QObject(parent), fabrique_(fabrique), profil_(fabrique->nouveauProfil()) {}

Reserve::~Reserve() {
    if (reservePartagee == this)
        reservePartagee = nullptr;
    // Deleting a view triggers oublier(), which edits libres_; swapping the list out first keeps
    // this loop's iterators valid.
    for (auto* v : std::exchange(libres_, {}))
        delete v;
}

Reserve* Reserve::partagee() {
    return reservePartagee;
}

void Reserve::installer(Reserve* reserve) {
    reservePartagee = reserve;
    // La session la vide à la déconnexion ; inscrite une fois.
    static bool accrochee = false;
    // The callback reads reservePartagee when it runs, so one registration also serves a reserve
    // installed later.
    if (std::exchange(accrochee, true))
        return;
    Session::oublierAussi([] {
        if (reservePartagee)
            reservePartagee->vider();
    });
}

Reserve* Reserve::prechaufferAuDemarrage(std::unique_ptr<Plateforme::FabriqueDeVues> fabrique, const QUrl& base) {
    if (!reservePartagee && fabrique) {
        // Enfant de l'application : ses pages partent avant elle.
        auto* reserve = new Reserve(fabrique.get(), QCoreApplication::instance());
        // The constructor took a raw pointer; ownership is stored here. This member is declared
        // before profil_, so the factory is destroyed after the reserve's hold on the profile.
        reserve->fabriquePropre_ = std::move(fabrique);
        installer(reserve);
    }
    if (reservePartagee)
        reservePartagee->prechauffer(base);
    return reservePartagee;
}

void Reserve::recopierLaSession(Plateforme::VueWeb* vue, const QUrl& adresse) {
    for (const auto& c : Plateforme::MagasinCookies::partage().tous())
        vue->poserCookie(c, adresse);
}

void Reserve::recopierLaSessionPartout() {
    for (auto it = generations_.cbegin(); it != generations_.cend(); ++it)
        if (it.value() == generation_)
            recopierLaSession(it.key(), it.key()->adresse());
}

Plateforme::VueWeb* Reserve::neuve(const QUrl& adresse) {
    Plateforme::VueWeb* vue = fabrique_->nouvelleVue(profil_);
    generations_.insert(vue, generation_);
    connect(vue, &QObject::destroyed, this, [this, vue] { oublier(vue); });
    // Cookies go in before the load so that the first request can carry them.
    recopierLaSession(vue, adresse);
    vue->charger(adresse, delaiDeChargementMs);
    return vue;
}

void Reserve::oublier(Plateforme::VueWeb* vue) {
    generations_.remove(vue);
    libres_.removeAll(vue);
}

void Reserve::prechauffer(const QUrl& base) {
    if (libres_.isEmpty())
        libres_.append(neuve(CoordinateurEditeurWeb::adresseDeLaPage(base)));
}

Plateforme::VueWeb* Reserve::prendre(const QUrl& adresse) {
    Plateforme::VueWeb* vue = libres_.isEmpty() ? neuve(adresse) : libres_.takeLast();
    // The flag limits several calls in one loop turn to a single refill. The timer tests libres_
    // again because rendre() may have filled it meanwhile.
    if (libres_.isEmpty() && !rechargePrevue_) {
        rechargePrevue_ = true;
        QTimer::singleShot(0, this, [this, adresse] {
            rechargePrevue_ = false;
            if (libres_.isEmpty())
                libres_.append(neuve(adresse));
        });
    }
    return vue;
}

void Reserve::rendre(Plateforme::VueWeb* vue) {
    if (!vue)
        return;
    // Detached first, so that destroying the former parent does not take a kept view with it.
    if (QWidget* w = vue->widget())
        w->setParent(nullptr);
    // A view not made here reads as -1, which never equals a generation counted up from 0, so it
    // is deleted.
    if (generations_.value(vue, -1) == generation_ && libres_.size() < libresAuPlus && !libres_.contains(vue)) {
        libres_.append(vue);
        return;
    }
    delete vue;
}

void Reserve::vider() {
    ++generation_;
    for (auto* v : std::exchange(libres_, {}))
        delete v;
    // Les pages encore prises gardent l'ancien profil jusqu'à leur départ.
    profil_ = fabrique_->nouveauProfil();
}

void Reserve::recharger(Plateforme::VueWeb* vue, const QUrl& adresse) {
    recopierLaSession(vue, adresse);
    vue->charger(adresse, delaiDeChargementMs);
}
