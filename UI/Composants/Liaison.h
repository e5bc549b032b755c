#pragma once
// Une valeur partagée entre une vue et son appelant : chacun la lit et
// l'écrit, et tous deux apprennent ses changements (le signal `change`).
// Les feuilles présentées « tant qu'un booléen est vrai » ou « tant qu'une
// valeur est posée » la suivent.

#include <QtCore/QObject>

#include <concepts>
#include <utility>

class LiaisonBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void change();
};

template <typename T>
class Liaison final : public LiaisonBase {
public:
    explicit Liaison(T valeur = T{}, QObject* parent = nullptr) : LiaisonBase(parent), valeur_(std::move(valeur)) {}

    const T& valeur() const { return valeur_; }
    // Une écriture qui ne change rien ne prévient personne.
    void definir(T valeur) {
        if constexpr (std::equality_comparable<T>) {
            if (valeur == valeur_)
                return;
        }
        valeur_ = std::move(valeur);
        emit change();
    }

private:
    T valeur_;
};
