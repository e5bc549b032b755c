#pragma once
// L'issue d'une tâche attendue : sa valeur, son annulation ou son échec, sans
// exception qui traverse la suspension.
//
//     const auto lu = co_await essayer(api_->get<Boot>(this, chemin));
//     if (lu.annulee())
//         co_return;                  // le propriétaire est parti : rien à montrer
//     if (lu.sessionPerdue()) { ... } // 401
//     if (!lu) {
//         montrer(lu.texte());        // le texte pour l'utilisateur
//         co_return;
//     }
//     utiliser(*lu);
//
// `essayer` attend la tâche elle-même (aucune coroutine ni allocation de plus)
// et range son exception dans l'issue : le bloc try/catch vit dans
// `await_resume`, hors de la coroutine appelante, ce que g++ 12 exige.

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

class APIError;

template <typename T = void>
class Issue;

namespace IssueDetail {
template <typename T>
class Essai;
// L'exception en cours de traitement, rangée dans une issue.
Issue<void> rangerEnCours() noexcept;
}  // namespace IssueDetail

// Ce qu'on lit de toute issue, quelle que soit sa valeur.
template <>
class Issue<void> {
public:
    Issue() = default;  // réussie

    bool reussie() const noexcept { return !erreur_; }
    explicit operator bool() const noexcept { return reussie(); }
    // Annulée (propriétaire parti, tâche remplacée) : ne rien montrer, ne rien toucher.
    bool annulee() const noexcept { return annulee_; }
    // Un échec qui n'est pas une annulation.
    bool echouee() const noexcept { return erreur_ && !annulee_; }

    // Le refus du service, quand l'échec en est un (tout genre d'`APIError`).
    const APIError* erreurAPI() const noexcept { return api_; }
    // Le statut d'une réponse HTTP refusée ; 0 pour tout autre échec ou une réussite.
    int statut() const noexcept;
    // La session n'est plus valide (401).
    bool sessionPerdue() const noexcept { return statut() == 401; }
    // Le corps d'une réponse HTTP refusée.
    std::optional<QString> corps() const;
    // Le texte montré à l'utilisateur ; aucun pour une réussite ou une annulation.
    std::optional<QString> texte() const;

    const std::exception_ptr& erreur() const noexcept { return erreur_; }
    // Rend l'échec à l'appelant, pour une tâche qui le laisse remonter.
    void relancer() const {
        if (erreur_)
            std::rethrow_exception(erreur_);
    }

protected:
    friend Issue<void> IssueDetail::rangerEnCours() noexcept;
    std::exception_ptr erreur_;
    const std::exception* vue_ = nullptr;  // dans l'objet que garde erreur_
    const APIError* api_ = nullptr;        // idem
    bool annulee_ = false;
};

template <typename T>
class Issue : public Issue<void> {
public:
    static Issue reussite(T valeur) { return Issue(std::move(valeur)); }

    T& valeur() & { return *valeur_; }
    const T& valeur() const& { return *valeur_; }
    T&& valeur() && { return std::move(*valeur_); }
    T& operator*() & { return *valeur_; }
    const T& operator*() const& { return *valeur_; }
    T&& operator*() && { return std::move(*valeur_); }
    T* operator->() { return &*valeur_; }
    const T* operator->() const { return &*valeur_; }

private:
    friend class IssueDetail::Essai<T>;
    explicit Issue(T valeur) : valeur_(std::move(valeur)) {}
    explicit Issue(Issue<void> echec) noexcept : Issue<void>(std::move(echec)) {}
    std::optional<T> valeur_;
};

namespace IssueDetail {

// L'attente de la tâche elle-même, dont seule la reprise change. Elle garde la
// tâche (un déplacement de pointeur) : rien ne dépend d'un autre temporaire.
template <typename T>
class Essai {
public:
    explicit Essai(QCoro::Task<T>&& tache) noexcept : tache_(std::move(tache)) {}

    bool await_ready() const noexcept { return attente().await_ready(); }
    void await_suspend(std::coroutine_handle<> h) noexcept { attente().await_suspend(h); }
    Issue<T> await_resume() noexcept {
        try {
            if constexpr (std::is_void_v<T>) {
                attente().await_resume();
                return {};
            } else {
                return Issue<T>::reussite(attente().await_resume());
            }
        } catch (...) {
            if constexpr (std::is_void_v<T>)
                return rangerEnCours();
            else
                return Issue<T>(rangerEnCours());
        }
    }

private:
    auto attente() const noexcept { return tache_.operator co_await(); }
    QCoro::Task<T> tache_;
};

}  // namespace IssueDetail

// Attend `tache` et rend son issue au lieu de lever son exception.
template <typename T>
IssueDetail::Essai<T> essayer(QCoro::Task<T>&& tache) noexcept {
    return IssueDetail::Essai<T>(std::move(tache));
}

// Lance une tâche que personne n'attend : son issue est ignorée, et elle est
// gardée jusqu'au tour de boucle qui suit sa fin, pour qu'aucun cadre de
// coroutine ne soit détruit pendant qu'une autre le reprend encore.
void lancerEnFond(QCoro::Task<> tache);
