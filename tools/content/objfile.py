"""Writes a finished part as a Wavefront OBJ with its MTL and texture sheet."""
import os

import numpy as np

MODELS = "Quillmoor/Content/Models"


def number(value):
    """Fixed-precision text without negative zeros, so reruns write identical files."""
    text = f"{value:.5f}"
    return "0.00000" if text == "-0.00000" else text


def indexed(rows):
    """Distinct rows in first-seen order and the index (1-based) of every row."""
    table, order = {}, []
    indices = []
    for row in rows:
        key = tuple(number(v) for v in row)
        if key not in table:
            table[key] = len(order) + 1
            order.append(key)
        indices.append(table[key])
    return order, indices


def check_finished(part):
    """Every corner has a UV and a unit normal on the outer side of its face, so that
    back-face culling and lighting both see the outside."""
    assert part.normals is not None and part.uvs is not None and "finish a part before writing it"
    face_normals, areas = part.face_normals()
    agreement = np.einsum("fkj,fj->fk", part.normals, face_normals)[areas > 1e-10]
    assert (agreement > 0).all() and "a corner normal points against its face"


def write_obj(folder, obj_name, material, part, sheet, texture_name):
    """Writes <folder>/<obj_name>.obj, its .mtl and the texture, all below the models folder.
    The MTL names the texture by its path from the project root, as the game opens it."""
    check_finished(part)
    directory = os.path.join(MODELS, folder)
    os.makedirs(directory, exist_ok=True)
    texture_path = f"{MODELS}/{folder}/{texture_name}"
    sheet.save(texture_path)

    mtl_name = f"{obj_name}.mtl"
    with open(os.path.join(directory, mtl_name), "w") as mtl:
        mtl.write("# Quillmoor material, written by tools/content/make_models.py\n")
        mtl.write(f"newmtl {material}\nKa 0.000000 0.000000 0.000000\nKd 1.000000 1.000000 1.000000\n"
                  f"Ks 0.200000 0.200000 0.200000\nNs 24.000000\nd 1.000000\nillum 2\n"
                  f"map_Kd {texture_path}\n")

    corners = part.corners().reshape(-1, 3)
    positions, position_index = indexed(corners)
    uvs, uv_index = indexed(part.uvs.reshape(-1, 2))
    normals, normal_index = indexed(part.normals.reshape(-1, 3))
    with open(os.path.join(directory, f"{obj_name}.obj"), "w") as obj:
        obj.write(f"# Quillmoor model, written by tools/content/make_models.py\n"
                  f"# {len(part.faces)} triangles\nmtllib {mtl_name}\no {obj_name}\n")
        obj.writelines(f"v {' '.join(p)}\n" for p in positions)
        obj.writelines(f"vt {' '.join(t)}\n" for t in uvs)
        obj.writelines(f"vn {' '.join(n)}\n" for n in normals)
        obj.write(f"usemtl {material}\ns off\n")
        for face in range(len(part.faces)):
            refs = (f"{position_index[3 * face + k]}/{uv_index[3 * face + k]}/{normal_index[3 * face + k]}"
                    for k in range(3))
            obj.write(f"f {' '.join(refs)}\n")
    return len(part.faces)
