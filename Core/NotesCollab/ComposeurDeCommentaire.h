#pragma once
// Ce que tient le composeur d'un commentaire : le brouillon, les personnes
// choisies parmi les propositions, les propositions de la mention en cours de
// frappe (cherchées 0,15 s après la dernière frappe) et l'envoi, confié à
// l'hôte. Le brouillon et ses mentions restent tant que l'envoi n'a pas réussi.

#include "Core/Modeles/NotesCollab/CommentairesVue.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

class API;
namespace Annulation {
class Remplacable;
}

class EtatDuComposeur final : public QObject {
    Q_OBJECT
public:
    static constexpr int attenteDeRecherche = 150;
    static constexpr int suggestionsMontrees = 5;

    // L'envoi de l'hôte : le texte rogné et les clés des personnes encore mentionnées ; vrai quand c'est fait.
    using Envoi = std::function<QCoro::Task<bool>(QString texte, QStringList cles)>;

    EtatDuComposeur(QString noteId, Envoi envoyer, std::function<API*()> api, QObject* parent = nullptr);
    ~EtatDuComposeur() override;

    const QString& texte() const { return texte_; }
    // Le texte changé par la saisie : les mentions effacées sont oubliées, la recherche repart.
    void poserLeTexte(const QString& texte);
    // Le brouillon de départ (un commentaire qu'on modifie), une seule fois.
    void amorcer(const QString& texte, const QList<MentionDeCommentaire>& mentions);
    const QList<MentionDeCommentaire>& choisies() const { return choisies_; }
    // Les propositions montrées : cinq au plus, et seulement pendant une mention.
    QList<PersonneMentionnable> suggestions() const;
    bool enCours() const { return enCours_; }
    bool valide() const { return !texte_.trimmed().isEmpty(); }

    void chercher();
    void choisir(const PersonneMentionnable& personne);
    QCoro::Task<> partir();

signals:
    void change();

private:
    QCoro::Task<> rechercher(QString q, QObject* tache);
    QString noteId_;
    Envoi envoyer_;
    std::function<API*()> api_;
    QString texte_;
    QList<MentionDeCommentaire> choisies_;
    QList<PersonneMentionnable> suggestions_;
    bool enCours_ = false;
    bool amorce_ = false;
    Annulation::Remplacable* recherche_;
};
