#pragma once
// La vue web du corps d'une note, telle que l'éditeur la voit : les entrées
// qu'il lui donne (dans l'ordre où il les donne), ce qu'elle lui rend par ses
// signaux (texte, mise en page, prête, en échec, hauteur, rang du titre en
// vue, curseur servi) et les rappels qu'elle appelle sur les messages de la
// page. Le vrai hôte de la page et son pont vivent avec les éditeurs de blocs.

#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Modeles/Notes/MiseEnPageNote.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/NotesCollab/AccesDeNote.h"
#include "Core/Modeles/Recherche/ResultatsRecherche.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <functional>
#include <optional>

class QWidget;
class TransportCollab;

// Les commentaires que la page montre : fils par bloc, fil ouvert, droit de commenter.
struct ChargeDeCommentaires {
    std::optional<QString> note;
    QMap<QString, qint64> compteurs;
    std::optional<QString> ouvert;
    std::optional<bool> peutCommenter;
    bool operator==(const ChargeDeCommentaires&) const = default;
};

struct EntreesEditeurNoteWeb {
    QString texte;
    MiseEnPageNote mep;
    std::function<void(const QString& note, const std::optional<QString>& bloc)> ouvrirNote;
    std::function<void(const QString& adresse, const QString& nom)> ouvrirFichier;
    QList<FichierJoint> fichiersPourLaPage;
    std::optional<QList<PageDeNote>> pagesPourLaPage;
    bool creerPages = false;
    QUrl base;
    QString theme;
    double echelle = 1;
    std::optional<int> allerAuTitre;
    std::optional<QString> allerAuBloc;
    std::optional<DemandeRecherche> recherche;
    std::function<void(int total, int courant)> surRecherche;
    int reprise = 0;
    std::optional<QString> placeholder;
    bool lectureSeule = false;
    ModeDeNote modeDuRole = ModeDeNote::ecriture;
    ChargeDeCommentaires commentairesPourLaPage;
    std::function<void(const std::optional<QString>& bloc)> surCommenter;
    // La pastille des fils d'un bloc cliquée : ses fils dans l'onglet des commentaires.
    std::function<void(const QString& bloc)> surFilsDuBloc;
    std::optional<QString> noteOuverte;
    bool alimente = true;
    std::function<void(const QString& texte)> pose;
    int curseur = 0;
    bool curseurAuDebut = false;
    std::optional<double> hauteurMin;
    std::optional<ChargeCollabMac> collab;
    QPointer<TransportCollab> transport;
    std::function<void(bool collab)> surCapacite;
};

class EditeurNoteWeb : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~EditeurNoteWeb() override = default;

    // Chaque mise à jour de l'éditeur ; la vue ne renvoie à la page que ce qui a changé.
    virtual void poser(const EntreesEditeurNoteWeb& entrees) = 0;
    virtual QWidget* widget() = 0;
    // Fini quand la page a rendu ce qu'elle tenait déjà (son texte, derrière ses messages d'avant).
    virtual QCoro::Task<> rattraper() { co_return; }

signals:
    void texteChange(const QString& texte);
    void miseEnPageChange(const MiseEnPageNote& mep);
    void pretChange(bool pret);
    void echecChange(bool echec);
    void hauteurChange(double hauteur);
    void rangChange(int rang);
    void curseurServi(int numero);
};
