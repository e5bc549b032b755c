#pragma once
// L'annulation, une seule pour tout le programme.
//
// Une tâche appartient à un propriétaire (un QObject : un écran, un modèle, la
// session). Quand le propriétaire disparaît, ses requêtes sont interrompues et
// le code qui les attend reprend, au tour suivant de la boucle d'événements,
// sur l'exception `Annulation::Annulee` : il la reconnaît (`Issue::annulee`,
// voir `Core/Issue.h`, ou `Annulation::est`), ne montre rien et rend la main
// sans toucher à son propriétaire, qui n'existe plus.
//
//     auto vue = co_await essayer(api.get<VueNotes>(this, chemin));
//     if (vue.annulee()) co_return;
//     if (!vue) { Toasts::partage().poser(...); co_return; }
//
// `lier` et `attendre` donnent la même règle à toute autre attente.

#include "Plateforme/Horloge.h"
#include "Plateforme/TacheAnnulee.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace Annulation {

using Annulee = Plateforme::TacheAnnulee;

// Vrai pour une annulation, faux pour toute autre erreur.
bool est(const std::exception& erreur) noexcept;
bool est(const std::exception_ptr& erreur) noexcept;

namespace detail {

// Reprend `h` au prochain tour de la boucle, une fois le destructeur du
// propriétaire entièrement déroulé.
void reprendrePlusTard(std::coroutine_handle<> h);

template <typename T>
struct Course {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> valeur{};
    std::exception_ptr erreur;
    std::coroutine_handle<> attente;
    bool finie = false;
    QMetaObject::Connection surDepart;

    void terminer(bool plusTard) {
        finie = true;
        QObject::disconnect(surDepart);
        if (auto h = std::exchange(attente, {})) {
            if (plusTard)
                reprendrePlusTard(h);
            else
                h.resume();
        }
    }
};

template <typename T>
struct AttenteCourse {
    std::shared_ptr<Course<T>> c;
    bool await_ready() const noexcept { return c->finie; }
    void await_suspend(std::coroutine_handle<> h) noexcept { c->attente = h; }
    T await_resume() {
        if (c->erreur)
            std::rethrow_exception(c->erreur);
        if constexpr (!std::is_void_v<T>)
            return std::move(*c->valeur);
    }
};

template <typename T>
QCoro::Task<> mener(std::shared_ptr<Course<T>> c, QCoro::Task<T> tache) {
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(tache);
        else
            c->valeur = co_await std::move(tache);
    } catch (...) {
        if (!c->finie)
            c->erreur = std::current_exception();
    }
    if (!c->finie)
        c->terminer(false);
}

template <typename T>
void surDepartDe(QObject* proprietaire, const std::shared_ptr<Course<T>>& c) {
    if (!proprietaire) {
        c->erreur = std::make_exception_ptr(Annulee{});
        c->finie = true;
        return;
    }
    std::weak_ptr<Course<T>> faible = c;
    c->surDepart = QObject::connect(proprietaire, &QObject::destroyed, [faible] {
        if (auto c = faible.lock(); c && !c->finie) {
            c->erreur = std::make_exception_ptr(Annulee{});
            c->terminer(true);
        }
    });
}

}  // namespace detail

// Attend `tache` pour le compte de `proprietaire` : si celui-ci disparaît
// avant la fin, l'attente se termine sur Annulee et le résultat de la tâche,
// qui va à son terme, est perdu.
template <typename T>
QCoro::Task<T> lier(QObject* proprietaire, QCoro::Task<T> tache) {
    auto c = std::make_shared<detail::Course<T>>();
    detail::surDepartDe(proprietaire, c);
    if (!c->finie)
        detail::mener(c, std::move(tache));
    detail::AttenteCourse<T> attente{c};  // nommée : voir attendre()
    co_return co_await attente;
}

// Attend `ms` millisecondes sur l'horloge du programme, pour le compte de
// `proprietaire` (Annulee s'il disparaît avant).
QCoro::Task<> attendre(QObject* proprietaire, qint64 ms);

// Relit `tientEncore` tous les `pasMs` sur l'horloge du programme, tant qu'il
// est vrai et `limiteMs` au plus, pour le compte de `proprietaire` : faux s'il
// disparaît avant.
QCoro::Task<bool> attendreTantQue(QObject* proprietaire, std::function<bool()> tientEncore, qint64 limiteMs,
                                  qint64 pasMs);

// Le propriétaire d'une tâche qu'on relance (une recherche à chaque frappe) :
// `nouveau()` annule la tâche précédente et rend le propriétaire de la suivante.
class Remplacable {
public:
    explicit Remplacable(QObject* parent) : parent_(parent) {}
    ~Remplacable() { annuler(); }
    Remplacable(const Remplacable&) = delete;
    Remplacable& operator=(const Remplacable&) = delete;

    QObject* nouveau() {
        annuler();
        courant_ = new QObject(parent_);
        return courant_;
    }
    void annuler() { delete courant_.data(); }

private:
    QObject* parent_;
    QPointer<QObject> courant_;
};

}  // namespace Annulation
