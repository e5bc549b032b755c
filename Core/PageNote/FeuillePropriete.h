#pragma once
// La feuille d'une propriété, sans écran : la renommer, changer son genre ou
// en créer une ; elle recueille le nom et le genre, dit quand le bouton est
// prêt et appelle `valider`, qui envoie l'intention. Elle se ferme sur un
// succès et garde la saisie sur un échec.

#include "Core/PageNote/ProprietesDeNote.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class FeuilleProprieteModele final : public QObject {
    Q_OBJECT
public:
    static constexpr int kNomMax = 60;
    using Valider = std::function<QCoro::Task<bool>(QString nom, QString genre)>;

    struct Textes {
        QString titre;
        QString aide;
        QString bouton;
    };

    FeuilleProprieteModele(ModeFeuillePropriete mode, QList<GenreDePropriete> genres, Valider valider,
                           QObject* parent = nullptr);

    const ModeFeuillePropriete& mode() const { return mode_; }
    const QList<GenreDePropriete>& genres() const { return genres_; }
    // "renommer-<clé>", "type-<clé>", "creer".
    QString id() const;
    Textes textes() const;
    bool avecNom() const;
    bool avecGenres() const;
    // « ↵ pour valider » avec le champ du nom.
    std::optional<QString> indication() const;
    // Le genre de la propriété, sinon le premier servi.
    std::optional<QString> genreInitial() const;
    // Le genre montré choisi : celui touché, sinon le genre initial.
    std::optional<QString> genreRetenu() const;

    const QString& nom() const { return nom_; }
    void definirNom(const QString& nom);
    void choisirGenre(const QString& id);
    bool enCours() const { return enCours_; }
    bool pret() const;
    QCoro::Task<> envoyer();

signals:
    void change();
    void fermer();

private:
    ModeFeuillePropriete mode_;
    QList<GenreDePropriete> genres_;
    Valider valider_;
    QString nom_;
    std::optional<QString> genre_;
    bool enCours_ = false;
};
