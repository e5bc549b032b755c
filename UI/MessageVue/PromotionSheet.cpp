/*
 * Builds the form that turns an answer into a project document or a team memory entry. A
 * PromotionDeReponse holds the state: the fields write to it through their signals, and its change
 * signal runs one refresh function that brings the widgets back in line. Saving goes through the
 * model too, and the sheet closes when the model asks for it. The model becomes a child of the
 * sheet, which is how modeleDe finds it again.
 */
#include "UI/MessageVue/PromotionSheet.h"

#include "Core/FilDeDiscussion/PromotionDeReponse.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Champs.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

using Destination = PromotionDeReponse::Destination;

// Fixes the options shared by the sheet's inputs, so that callers choose just the prompt, the line
// range and the object name. No line range is given for the title and the summary; the body passes
// 6 and 20.
SaisieDeFeuille* saisie(const QString& invite, std::optional<SaisieDeFeuille::Lignes> lignes, const char* nom) {
    auto* s = new SaisieDeFeuille(invite, QString(), lignes, std::nullopt, false, TypeDeClavier::defaut,
                                  Capitalisation::sentences, false, {});
    s->setObjectName(QString::fromLatin1(nom));
    return s;
}

QString inviteDuTitre(Destination d) {
    return d == Destination::memoire ? u"Le client valide le mardi"_qs : u"Compte rendu du 3 mars"_qs;
}

}  // namespace

FeuilleFormulaire* PromotionSheet::creer(Session& session, Projet projet, QString texte, QWidget* parent) {
    auto* modele = new PromotionDeReponse(session, std::move(projet), std::move(texte));
    modele->setObjectName(QStringLiteral("promotion"));
    // Called before the fields are built, because they take their starting values from the model.
    modele->montrer();

    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(14);

    // The destination travels as an int inside a QVariant, both here and in the refresh below; the
    // handler casts it back to the enum. The values must therefore keep coming from Destination.
    auto* segments = new Segments({{QVariant::fromValue(int(Destination::documents)), u"Document"_qs, Picto::document},
                                   {QVariant::fromValue(int(Destination::memoire)), u"Mémoire d'équipe"_qs,
                                    Picto::cerveau}},
                                  QVariant::fromValue(int(modele->destination())));
    segments->setObjectName(QStringLiteral("destination"));
    QObject::connect(segments, &Segments::retenuChange, modele,
                     [modele](const QVariant& v) { modele->definirDestination(Destination(v.toInt())); });
    pile->addWidget(new ChampFeuille(u"Destination"_qs, false,
                                     u"Un document est une pièce du dossier, retrouvée par recherche. Un fait de "
                                     u"mémoire est court et rappelé à chaque conversation du projet."_qs,
                                     std::nullopt, std::nullopt, std::nullopt, segments, contenu));

    auto* titre = saisie(inviteDuTitre(modele->destination()), std::nullopt, "titre");
    QObject::connect(titre, &SaisieDeFeuille::texteChange, modele, [modele](const QString& t) { modele->definirTitre(t); });
    pile->addWidget(new ChampFeuille(u"Titre"_qs, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, titre,
                                     contenu));

    auto* resume = saisie(u"Ce qui permet de juger si ce fait est pertinent."_qs, std::nullopt, "resume");
    QObject::connect(resume, &SaisieDeFeuille::texteChange, modele,
                     [modele](const QString& t) { modele->definirResume(t); });
    auto* champResume = new ChampFeuille(u"Résumé en une ligne"_qs, true,
                                         u"C'est cette ligne que l'assistant voit dans l'index de la mémoire."_qs,
                                         std::nullopt, std::nullopt, std::nullopt, resume, contenu);
    champResume->setObjectName(QStringLiteral("champResume"));
    pile->addWidget(champResume);

    // The body is filled before its signal is connected, so this first text is not written back to
    // the model as if the user had typed it.
    auto* corps = saisie(u"Contenu"_qs, SaisieDeFeuille::Lignes{6, 20}, "contenu");
    corps->definirTexte(modele->contenu());
    QObject::connect(corps, &SaisieDeFeuille::texteChange, modele,
                     [modele](const QString& t) { modele->definirContenu(t); });
    pile->addWidget(
        new ChampFeuille(u"Texte"_qs, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, corps, contenu));

    // The heading and subtitle are read once here, whereas the action's title and enabled state
    // are refreshed on later changes. The save callback just starts enregistrer and does not close
    // the sheet, which stays open until the model emits fermer.
    auto* f = new FeuilleFormulaire(modele->titreDeLaFeuille(), modele->sousTitre(), TailleDeFeuille::etroite,
                                    modele->titreDeLAction(), modele->actionActive(), false, u"Annuler"_qs,
                                    std::nullopt, false, true, Detentes{Detente::grande()},
                                    [contenu] { Feuilles::fermer(contenu); }, [modele] { modele->enregistrer(); },
                                    contenu, parent);
    f->setObjectName(QStringLiteral("promotionSheet"));
    // The model was created without a parent; from here the sheet owns it and they end together,
    // which keeps the raw pointers in the callbacks valid while the sheet lives.
    modele->setParent(f);
    const auto suivre = [f, modele, champResume, titre, segments] {
        const bool memoire = modele->destination() == Destination::memoire;
        segments->definirRetenu(QVariant::fromValue(int(modele->destination())));
        // Hiding the summary does not clear it: text typed for a memory entry is still there after
        // switching to document and back.
        champResume->setVisible(memoire);
        // The placeholder can be changed this way just on a QLineEdit; with another kind of editor
        // the step is skipped.
        if (auto* ligne = qobject_cast<QLineEdit*>(titre->editeur()))
            ligne->setPlaceholderText(inviteDuTitre(modele->destination()));
        f->definirActionTitre(modele->titreDeLAction());
        f->definirActionActive(modele->actionActive());
        f->definirEnCours(modele->envoi());
    };
    // Run once by hand because no change signal has come yet; without it the summary field would
    // show even when the starting destination is document.
    suivre();
    QObject::connect(modele, &PromotionDeReponse::change, f, suivre);
    QObject::connect(modele, &PromotionDeReponse::fermer, f, [f] { Feuilles::fermer(f); });
    return f;
}

// Relies on the object name given in creer: both strings must change together. A null sheet, or
// one without such a model, gives null.
PromotionDeReponse* PromotionSheet::modeleDe(const QWidget* feuille) {
    return feuille ? feuille->findChild<PromotionDeReponse*>(QStringLiteral("promotion")) : nullptr;
}
