/*
 * Builds the two-tab anonymising screen, in which a form either sends a file through a model and
 * hands back the result, or puts values back into pasted text locally. AnonymiserView keeps one
 * form alive at a time and replaces it on a tab change. AnonymisationForm holds almost no state of
 * its own: the model's change signal makes refaire empty the column and rebuild it from the model.
 * RestaurationForm builds its fixed widgets once, keeps table, result and error as members, and
 * lets refaire replace just the error and result blocks. File dialogs run while the form waits, so
 * a QPointer checks that it still exists afterwards.
 */
#include "UI/Anonymiser/AnonymiserView.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Apparence/PieceJointe.h"
#include "Core/Session/Session.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "Plateforme/Fichiers/GestionnaireDeFichiers.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/DefilementCentre.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lavis.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Partage/LivraisonDeFichier.h"
#include "UI/Typographie.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QStringDecoder>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

// Le formulaire dans sa vue défilante : une pile de 18 points, 20 de côté et 24 dessous.
QVBoxLayout* formulaire(QWidget* hote) {
    // Returns the inner column, not the outer layout: callers add their groups to it and they
    // scroll together. Ownership follows the Qt parents, so the host ends up owning the scroll
    // area and, through it, the content.
    auto* l = new QVBoxLayout(hote);
    l->setContentsMargins(0, 0, 0, 0);
    auto* defile = new QScrollArea(hote);
    preparerDefilement(defile);
    defile->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(20, 0, 20, 24);
    pile->setSpacing(18);
    // setWidget comes after the layout is installed, as QScrollArea requires, and before the
    // background is switched off, because setWidget itself turns autoFillBackground on.
    defile->setWidget(contenu);
    // Le fond de la page passe dessous (la zone en poserait un à elle).
    contenu->setAutoFillBackground(false);
    l->addWidget(defile);
    return pile;
}

// Takes items from index 0 until the layout returns null. It handles widgets and stretches, which
// is what the column contains; a layout added directly to the column would lose its item here
// while its widgets stayed on screen.
void vider(QVBoxLayout* pile) {
    while (QLayoutItem* item = pile->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Deletion waits for the event loop because the rebuild can start from a signal of one
            // of these very widgets, such as the mode selector. Hiding first keeps the old widget
            // from showing beside its replacement in the meantime.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands over ownership of the item, and deleting a widget item does not delete its
        // widget, hence the two separate deletions.
        delete item;
    }
}

// Les types des pièces jointes, en motifs pour la boîte d'ouverture.
QList<Plateforme::TypeDeFichiers> typesDesPieces() {
    const QMimeDatabase base;
    QStringList motifs;
    for (const QString& t : PieceJointe::typesAcceptes()) {
        // A wildcard is not a MIME type name the database can look up, so images get an explicit
        // list of patterns. Other names go through mimeTypeForName, and a name the database does
        // not know adds no pattern.
        if (t == u"image/*") {
            motifs << QStringLiteral("*.png") << QStringLiteral("*.jpg") << QStringLiteral("*.jpeg")
                   << QStringLiteral("*.gif") << QStringLiteral("*.webp");
            continue;
        }
        motifs << base.mimeTypeForName(t).globPatterns();
    }
    // Two MIME types may share an extension; the dialog then lists its pattern once.
    motifs.removeDuplicates();
    return {Plateforme::TypeDeFichiers{QStringLiteral("Documents"), motifs}};
}

}  // namespace

// ---- AnonymisationForm ----

AnonymisationForm::AnonymisationForm(Session& session, QWidget* parent)
    : QWidget(parent), modele_(new AnonymisationModele(session, this)) {
    // The model is a child of the form and is created before the column, since refaire reads it.
    // The signal is connected before the first refaire, which draws the initial state.
    setObjectName(QStringLiteral("AnonymisationForm"));
    pile_ = formulaire(this);
    connect(modele_, &AnonymisationModele::change, this, &AnonymisationForm::refaire);
    refaire();
}

void AnonymisationForm::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The categories are requested on first display rather than at construction. lu_ is set before
    // the launch, so hiding and showing the form again does not start a second automatic load,
    // even when the first one failed; nothing is launched if the model already has the types.
    if (!lu_ && !modele_->etatTypes().valeur()) {
        lu_ = true;
        lancerEnFond(modele_->chargerTypes());
    }
}

// Redraws the whole form from the model: error, mode, categories, file button, then result.
// Anything kept only in a widget is lost here, so a lasting choice has to live in the model.
void AnonymisationForm::refaire() {
    vider(pile_);
    // The old buttons are already awaiting deletion, so the pointers are cleared before anything
    // can read them. document_ and table_ remain null unless a result is drawn below, and the
    // accessors that return them can therefore give null.
    fichier_ = nullptr;
    document_ = table_ = nullptr;
    AnonymisationModele* m = modele_;
    if (m->erreur())
        pile_->addWidget(new MessageErreur(*m->erreur()));

    auto* modes = new Segments({{QStringLiteral("token"), QStringLiteral("Jetons"), std::nullopt},
                                {QStringLiteral("redact"), QStringLiteral("Caviarder"), std::nullopt}},
                               m->mode());
    modes->setObjectName(QStringLiteral("modes"));
    // The choice goes to the model and not to the form; the note under the selector is read from
    // the model's mode at each rebuild.
    connect(modes, &Segments::retenuChange, m, [m](const QVariant& v) { m->definirMode(v.toString()); });
    pile_->addWidget(new GroupeChamp(QStringLiteral("Remplacement"), AnonymisationModele::noteDuMode(m->mode()), modes));

    // The loading function may be called after this method has returned, so it holds the model
    // weakly and does nothing once the model is gone.
    QPointer<AnonymisationModele> pm(m);
    auto* charge = new ChargeDe<AnonymisationModele::Types>(
        3,
        [pm]() -> QCoro::Task<> {
            if (pm)
                co_await pm->chargerTypes();
        },
        [m](const AnonymisationModele::Types& types) -> QWidget* {
            auto* carte = new Carte(0);
            bool premier = true;
            for (const auto& t : types) {
                // The separator goes before each row but the first: three categories give two
                // separators, and an empty list gives an empty card.
                if (!premier)
                    carte->contenu()->addWidget(new Separateur);
                premier = false;
                // The key is copied into the callback because t refers to an element of the list
                // being walked and is not to be relied on after the loop.
                auto* ligne = new LigneChoix(t.label, std::nullopt, m->choisis().contains(t.key), true,
                                             [m, cle = t.key] { m->basculer(cle); });
                ligne->setObjectName(QStringLiteral("categorie:") + t.key);
                carte->contenu()->addWidget(ligne);
            }
            return carte;
        });
    charge->definirEtat(m->etatTypes());
    pile_->addWidget(new GroupeChamp(QStringLiteral("Données à retirer"), std::nullopt, charge));

    fichier_ = new BoutonPrincipal(m->travail() ? QStringLiteral("Traitement…") : QStringLiteral("Choisir un fichier"),
                                   Picto::document, 52);
    fichier_->setObjectName(QStringLiteral("choisirUnFichier"));
    fichier_->definirEnCours(m->travail());
    // The button needs at least one chosen category and no processing under way. choisirUnFichier
    // tests the same two conditions, so a change to one belongs in the other.
    fichier_->definirActif(!m->choisis().isEmpty() && !m->travail());
    connect(fichier_, &QAbstractButton::clicked, this, &AnonymisationForm::choisirUnFichier);
    pile_->addWidget(new GroupeChamp(std::nullopt,
                                     QStringLiteral("Texte, Markdown, CSV, Word, Excel, HTML, RTF ou PDF. Le fichier est "
                                                    "traité en mémoire : rien n'est conservé ni journalisé."),
                                     fichier_));

    // A result counts only when its ok field is present and true; otherwise no card is drawn.
    if (m->resultat() && m->resultat()->ok == true) {
        const auto& r = *m->resultat();
        auto* carte = new Carte(14);
        carte->contenu()->setSpacing(12);
        auto* rangee = new QHBoxLayout;
        rangee->addWidget(new Texte(QStringLiteral("Données trouvées"), Typographie::texte(14, QFont::Normal),
                                    &Palette::encre));
        rangee->addStretch(1);
        rangee->addSpacing(8);
        auto* nombre =
            new Texte(QString::number(r.entitiesFound),
                      Typographie::chiffresTabulaires(Typographie::texte(14, QFont::DemiBold)), &Palette::encre);
        nombre->setObjectName(QStringLiteral("trouvees"));
        rangee->addWidget(nombre);
        carte->contenu()->addLayout(rangee);
        document_ = new BoutonDiscret(QStringLiteral("Partager le document"), Picto::partager, 44);
        document_->setObjectName(QStringLiteral("partagerLeDocument"));
        connect(document_, &QAbstractButton::clicked, this, [this] { remettre(false); });
        carte->contenu()->addWidget(document_);
        // The presence of mappingCsv decides both the second button and the wording of the note.
        // Without it table_ stays null and the note says that nothing can be restored.
        if (r.mappingCsv) {
            table_ = new BoutonDiscret(QStringLiteral("Partager la table de correspondance"), Picto::telecharger, 44);
            table_->setObjectName(QStringLiteral("partagerLaTable"));
            connect(table_, &QAbstractButton::clicked, this, [this] { remettre(true); });
            carte->contenu()->addWidget(table_);
        }
        pile_->addWidget(new GroupeChamp(
            QStringLiteral("Résultat"),
            r.mappingCsv ? QStringLiteral("Gardez la table de correspondance en lieu sûr : c'est elle, et elle seule, "
                                          "qui permet de retrouver les valeurs d'origine.")
                         : QStringLiteral("Document caviardé : aucune table, rien ne pourra être restauré."),
            carte));
    }
    pile_->addStretch(1);
}

void AnonymisationForm::choisirUnFichier() {
    // This method is public and can be called without the button, so it checks the conditions
    // itself before opening the dialog.
    if (modele_->choisis().isEmpty() || modele_->travail())
        return;
    Plateforme::DemandeDOuverture d;
    d.titre = QStringLiteral("Choisir un fichier");
    d.types = typesDesPieces();
    d.plusieurs = false;
    // The form may be destroyed while the dialog is open, by a tab change for instance. modele_ is
    // then gone with it, so moi is tested before the model is touched.
    QPointer<AnonymisationForm> moi(this);
    const QStringList choisis = Plateforme::DialoguesDeFichiers::courant().ouvrir(d, this);
    if (moi)
        modele_->traiter(choisis);
}

void AnonymisationForm::remettre(bool laTable) {
    // The model first writes the chosen content to a local file and returns its path; with no path
    // there is nothing to offer and no dialog opens.
    const std::optional<QString> source = laTable ? modele_->ecrireLaTable() : modele_->ecrireLeDocument();
    if (!source)
        return;
    Plateforme::DemandeDEnregistrement d;
    d.titre = QStringLiteral("Enregistrer");
    // Only the last part of the path is proposed as a name: /tmp/x/rapport.docx gives
    // rapport.docx.
    d.nom = QFileInfo(*source).fileName();
    d.dossier = Plateforme::DialoguesDeFichiers::dossierDesTelechargements();
    QPointer<AnonymisationForm> moi(this);
    const auto destination = Plateforme::DialoguesDeFichiers::courant().enregistrer(d, this);
    // The tests run left to right: a missing or empty destination skips the copy, and the file
    // manager opens only after a copy that succeeded.
    if (destination && !destination->isEmpty() && EnregistrementMac::copier(*source, *destination))
        Plateforme::GestionnaireDeFichiers::courant().montrer(*destination);
    // Remis ou non, la copie du dossier temporaire ne reste pas.
    if (moi)
        modele_->effacer(*source);
    else
        QFile::remove(*source);
}

// ---- RestaurationForm ----

RestaurationForm::RestaurationForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("RestaurationForm"));
    pile_ = formulaire(this);
    champ_ = new ChampTexte(QStringLiteral("Collez le texte qui vous revient"), std::pair{5, 15});
    champ_->setObjectName(QStringLiteral("texteARestaurer"));
    pile_->addWidget(new GroupeChamp(QStringLiteral("Texte à restaurer"), std::nullopt, champ_));
    // An empty table gives the button its invitation title; refaire replaces it with the number of
    // rows once a table is loaded.
    choisir_ = new BoutonDiscret(titreDeLaTable({}), Picto::document, 44);
    choisir_->setObjectName(QStringLiteral("choisirLaTable"));
    connect(choisir_, &QAbstractButton::clicked, this, &RestaurationForm::choisirLaTable);
    pile_->addWidget(new GroupeChamp(QStringLiteral("Table de correspondance"),
                                     QStringLiteral("La table ne quitte pas cet appareil : la restauration est faite "
                                                    "ici, sans aucun appel au serveur."),
                                     choisir_));
    restaurer_ = new BoutonPrincipal(QStringLiteral("Restaurer"), std::nullopt, 52);
    restaurer_->setObjectName(QStringLiteral("restaurer"));
    connect(restaurer_, &QAbstractButton::clicked, this, &RestaurationForm::restaurer);
    pile_->addWidget(restaurer_);
    pile_->addStretch(1);
    // Connected last, because refaire uses the field and both buttons. The direct call then sets
    // the initial state, with Restaurer inactive since both inputs are empty.
    connect(champ_, &ChampTexte::texteChange, this, &RestaurationForm::refaire);
    refaire();
}

QString RestaurationForm::titreDeLaTable(const QString& table) {
    if (table.isEmpty())
        return QStringLiteral("Choisir la table (.csv)");
    // The number comes from the parsed rows and not from the raw lines of the file: three rows
    // returned by lignesDeTable give "3 correspondance(s)".
    return QString::number(Anonymiseur::lignesDeTable(table).size()) + QStringLiteral(" correspondance(s)");
}

QString RestaurationForm::resume(const Anonymiseur::Restauration& r) {
    const QString remis = QString::number(r.restaures) + QStringLiteral(" valeur(s) remise(s) en place.");
    if (r.nonResolus.isEmpty())
        return remis;
    // With 4 values restored and 2 tokens left over, the note reads "4 valeur(s) remise(s) en
    // place. 2 jeton(s) sont restés tels quels…"; with none left over, the first sentence stands
    // alone.
    return remis + u' ' + QString::number(r.nonResolus.size()) +
           QStringLiteral(" jeton(s) sont restés tels quels : ils ne figurent pas dans la table.");
}

bool RestaurationForm::importer(const QString& chemin) {
    QFile f(chemin);
    QByteArray octets;
    bool lu = f.open(QIODevice::ReadOnly);
    if (lu) {
        octets = f.readAll();
        // readAll has no failure value of its own and may return partial or empty data, so the
        // device's error is what tells a failed read from an empty file.
        lu = f.error() == QFileDevice::NoError;
    }
    QString texte;
    if (lu) {
        // Stateless makes a UTF-8 sequence cut off at the end of the data count as an error
        // instead of being held for a next call. decode works lazily, its conversion taking place
        // on assignment to the QString, so hasError has to be read after that line.
        auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        texte = decodeur.decode(octets);
        lu = !decodeur.hasError();
    }
    if (!lu) {
        // A failed import leaves table_ and resultat_ as they were: the earlier table remains
        // usable under the error line.
        erreur_ = QStringLiteral("Table illisible.");
        refaire();
        return false;
    }
    // An empty but readable file also arrives here and returns true; table_ is then empty and
    // Restaurer stays inactive.
    table_ = texte;
    erreur_.reset();
    refaire();
    return true;
}

void RestaurationForm::choisirLaTable() {
    Plateforme::DemandeDOuverture d;
    d.titre = QStringLiteral("Choisir la table");
    d.types = {Plateforme::TypeDeFichiers{QStringLiteral("Table (CSV ou texte)"),
                                          {QStringLiteral("*.csv"), QStringLiteral("*.txt")}}};
    QPointer<RestaurationForm> moi(this);
    const QStringList choisis = Plateforme::DialoguesDeFichiers::courant().ouvrir(d, this);
    // An empty selection changes nothing, and an error already displayed stays.
    if (moi && !choisis.isEmpty())
        importer(choisis.first());
}

void RestaurationForm::restaurer() {
    if (champ_->texte().isEmpty() || table_.isEmpty())
        return;
    resultat_ = Anonymiseur::restaurer(champ_->texte(), table_);
    refaire();
}

// Runs at each edit of the text, so it leaves the field in place: recreating it would lose the
// cursor and the focus. The displayed result is redrawn from resultat_, which changes only in
// restaurer.
void RestaurationForm::refaire() {
    choisir_->setText(titreDeLaTable(table_));
    restaurer_->definirActif(!champ_->texte().isEmpty() && !table_.isEmpty());
    if (erreurVue_) {
        erreurVue_->hide();
        erreurVue_->deleteLater();
        erreurVue_ = nullptr;
    }
    if (erreur_) {
        erreurVue_ = new MessageErreur(*erreur_);
        pile_->insertWidget(0, erreurVue_);
    }
    if (resultatVue_) {
        resultatVue_->hide();
        resultatVue_->deleteLater();
        resultatVue_ = nullptr;
    }
    if (resultat_) {
        auto* carte = new Carte(14);
        auto* texte = new Texte(resultat_->texte, Typographie::texte(14, QFont::Normal), &Palette::encre);
        texte->setObjectName(QStringLiteral("texteRestaure"));
        texte->setWordWrap(true);
        texte->definirInterligne(4);
        texte->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Toute la largeur de la carte, le texte depuis le bord de début.
        texte->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        texte->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        carte->contenu()->setAlignment(Qt::Alignment());
        carte->contenu()->addWidget(texte);
        auto* groupe = new GroupeChamp(QStringLiteral("Texte restauré"), resume(*resultat_), carte);
        resultatVue_ = groupe;
        // The index is looked up after the error line may have been inserted. Without an error
        // Restaurer is at 2 and the result goes to 3; with one they move to 3 and 4. Either way
        // the result stays above the final stretch.
        pile_->insertWidget(pile_->indexOf(restaurer_) + 1, groupe);
    }
}

// ---- AnonymiserView ----

AnonymiserView::AnonymiserView(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("anonymiser"));
    auto* cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(0, 0, 0, 0);
    auto* fond = new FondDePage(this);
    cadre->addWidget(fond);
    auto* l = new QVBoxLayout(fond);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new EnteteEcran(QStringLiteral("Anonymiser un document"), {}, std::nullopt, std::nullopt, nullptr,
                                 std::nullopt, nullptr, std::nullopt, std::nullopt, std::nullopt, nullptr, fond));
    segments_ = new Segments({{0, QStringLiteral("Anonymiser"), std::nullopt},
                              {1, QStringLiteral("Restaurer"), std::nullopt}},
                             0);
    segments_->setObjectName(QStringLiteral("onglets"));
    auto* marges = new QVBoxLayout;
    marges->setContentsMargins(20, 14, 20, 10);
    marges->addWidget(segments_);
    l->addLayout(marges);
    porte_ = new QVBoxLayout;
    porte_->setContentsMargins(0, 0, 0, 0);
    l->addLayout(porte_, 1);
    connect(segments_, &Segments::retenuChange, this, [this](const QVariant& v) { definirOnglet(v.toInt()); });
    // onglet_ starts at 0, which would make definirOnglet(0) return at once without building a
    // form; -1 forces the first construction.
    onglet_ = -1;
    definirOnglet(0);
}

void AnonymiserView::definirOnglet(int onglet) {
    if (onglet == onglet_)
        return;
    // Recorded before the selector is updated: if definirRetenu emits retenuChange, the nested
    // call finds the same tab and returns, and a single form is built.
    onglet_ = onglet;
    if (segments_->retenu().toInt() != onglet)
        segments_->definirRetenu(onglet);
    // Chaque formulaire repart de zéro quand on y revient.
    for (QWidget* ancien : {static_cast<QWidget*>(anonymisation_.data()), static_cast<QWidget*>(restauration_.data())})
        if (ancien) {
            ancien->hide();
            ancien->deleteLater();
        }
    // The hidden form still has its item in the layout until it is really deleted, so the item is
    // removed here; the widget itself is left to deleteLater.
    while (QLayoutItem* item = porte_->takeAt(0))
        delete item;
    QWidget* forme = nullptr;
    if (onglet == 0)
        forme = anonymisation_ = new AnonymisationForm(session_, this);
    else
        forme = restauration_ = new RestaurationForm(this);
    porte_->addWidget(forme);
    // The previous form still exists until the event loop deletes it, so its QPointer has not
    // cleared itself yet. These two assignments leave exactly one accessor non-null, matching the
    // new tab.
    anonymisation_ = onglet == 0 ? qobject_cast<AnonymisationForm*>(forme) : nullptr;
    restauration_ = onglet == 0 ? nullptr : qobject_cast<RestaurationForm*>(forme);
}
