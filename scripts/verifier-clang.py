#!/usr/bin/env python3
"""Chaque unité de compilation d'une construction, compilée par clang++-14 aux
options du fuzz (QUOREL_DRAPEAUX_CLANG), sans rien produire (-fsyntax-only).

    scripts/verifier-clang.py <construction> [travaux] [arbre déjà compilé par clang]

Les en-têtes précompilés de g++ ne servent pas à clang : les siens se refont
d'abord, dans <construction>/clang-14/, chacun aux options de sa cible. Une
unité que l'arbre donné (celui du fuzz) a déjà compilée, lue dans son journal
de ninja, ne se revérifie pas.
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys
import time

DRAPEAUX = shlex.split(os.environ.get("QUOREL_DRAPEAUX_CLANG", ""))
# Des options de g++ que clang ne connaît pas ; celles des sanitizers viennent du fuzz.
ECARTEES = {"-Wno-subobject-linkage", "-Winvalid-pch", "-Wno-maybe-uninitialized"}


def nettoyer(arguments, sans_entree=False):
    sortie = []
    sauter = False
    for a in arguments[1:]:
        if sauter:
            sauter = False
            continue
        if a == "-o" or (sans_entree and a == "-c"):
            sauter = True
            continue
        if a in ECARTEES or a.startswith(("-fsanitize", "-fno-sanitize")):
            continue
        sortie.append(a)
    return ["clang++-14", *sortie, *DRAPEAUX]


def objet(arguments):
    return arguments[arguments.index("-o") + 1] if "-o" in arguments else None


def deja_compilees(arbre):
    """Les objets que le journal de ninja de cet arbre dit produits."""
    faits = set()
    journal = os.path.join(arbre, ".ninja_log")
    if os.path.exists(journal):
        for ligne in open(journal):
            champs = ligne.rstrip("\n").split("\t")
            if len(champs) >= 4 and champs[3].endswith(".o"):
                faits.add(champs[3])
    return faits


def lancer(commande, dossier):
    r = subprocess.run(commande, cwd=dossier, capture_output=True, text=True)
    return r.returncode, r.stderr


def main():
    construction = os.path.abspath(sys.argv[1])
    travaux = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    faites = deja_compilees(sys.argv[3]) if len(sys.argv) > 3 else set()
    unites = json.load(open(os.path.join(construction, "compile_commands.json")))
    # Chaque commande se lit une fois.
    for u in unites:
        u["arguments"] = shlex.split(u["command"])
    dossier_pch = os.path.join(construction, "clang-14")
    os.makedirs(dossier_pch, exist_ok=True)
    debut = time.monotonic()

    pch = {}
    for u in unites:
        if not u["file"].endswith("cmake_pch.hxx.cxx"):
            continue
        arguments = u["arguments"]
        entete = arguments[arguments.index("-include") + 1]
        commande = nettoyer(arguments, sans_entree=True)
        i = commande.index("-include")
        del commande[i:i + 2]
        pch[entete] = os.path.join(dossier_pch, os.path.basename(os.path.dirname(entete)) + ".pch")
        etat, erreurs = lancer(
            [*commande, "-Wno-pragma-system-header-outside-header", entete, "-o", pch[entete]], u["directory"])
        if etat:
            print(erreurs)
            print(f"!! clang 14 : l'en-tête précompilé {entete} ne se compile pas")
            return 1

    a_verifier = [u for u in unites
                  if not u["file"].endswith("cmake_pch.hxx.cxx") and objet(u["arguments"]) not in faites]

    # Les unités d'une cible aux mêmes options se lisent d'un coup : ses lots et
    # son moc, dans un fichier qui les inclut. Deux sources d'une cible ne
    # nomment pas deux aides de la même façon (les lots le demandent déjà) ;
    # chaque en-tête et chaque gabarit ne se lit ainsi qu'une fois par cible.
    groupes = {}
    for u in a_verifier:
        arguments = [a for a in nettoyer(u["arguments"]) if a != u["file"]]
        groupes.setdefault((u["directory"], tuple(arguments)), []).append(u)

    def compiler(dossier, arguments, source):
        commande = list(arguments)
        if "-include" in commande:
            i = commande.index("-include")
            if commande[i + 1] in pch:
                commande[i:i + 2] = ["-include-pch", pch[commande[i + 1]]]
        i = commande.index("-c")
        commande[i + 1:i + 1] = [source]
        return lancer([*commande, "-fsyntax-only"], dossier)

    # Un groupe refusé se relit unité par unité : deux lots peuvent déclarer le
    # même nom (un `using` chacun), seule l'unité refusée seule est en faute.
    def verifier(cle, membres):
        dossier, arguments = cle
        if len(membres) > 1:
            source = os.path.join(dossier_pch, objet(membres[0]["arguments"]).replace("/", "_") + ".cxx")
            with open(source, "w") as f:
                f.writelines(f'#include "{m["file"]}"\n' for m in membres)
            etat, erreurs = compiler(dossier, arguments, source)
            if not etat:
                return membres, 0, ""
        refusees, sorties = [], []
        for m in membres:
            etat, erreurs = compiler(dossier, arguments, m["file"])
            if etat:
                refusees.append(m)
                sorties.append(erreurs)
        return refusees, len(refusees), "\n".join(sorties)

    echecs = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=travaux) as pool:
        # Les plus grands groupes d'abord : aucun ne finit seul à la fin.
        ordre = sorted(groupes.items(), key=lambda g: -len(g[1]))
        for membres, etat, erreurs in pool.map(lambda g: verifier(*g), ordre):
            if etat:
                echecs += etat
                noms = ", ".join(os.path.relpath(m["file"], construction) for m in membres)
                print(f"!! clang 14 : {noms}")
                print("\n".join(erreurs.splitlines()[:30]))
    duree = round(time.monotonic() - debut)
    autres = len(unites) - len(pch) - len(a_verifier)
    if echecs:
        print(f"!! clang 14 : {echecs} unité(s) sur {len(a_verifier)} ne compilent pas ({duree} s)")
        return 1
    print(f"== clang 14 : les {len(a_verifier)} unités compilent, en {len(groupes)} lectures ({duree} s)"
          + (f", et les {autres} de l'arbre du fuzz" if autres else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
