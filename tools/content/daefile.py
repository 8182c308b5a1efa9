"""Writes a skinned, animated part as a y-up COLLADA 1.4.1 file that Assimp reads:
one mesh under a skin controller, a joint node tree with matrix transforms, and one
animation whose channels hold a full local matrix per key for every animated joint."""
import os

import numpy as np

from objfile import MODELS, check_finished, indexed, number


class Joint:
    def __init__(self, name, parent, rest):
        self.name = name
        self.parent = parent  # index of the parent joint, None for the root
        self.rest = np.asarray(rest, float)  # local 4x4 matrix of the bind pose


def world_matrices(joints, local_of):
    """Model-space matrix of every joint, given each joint's local matrix."""
    world = []
    for index, joint in enumerate(joints):
        local = local_of(index)
        world.append(local if joint.parent is None else world[joint.parent] @ local)
    return world


def matrix_text(matrix):
    return " ".join(number(v) for v in np.asarray(matrix).reshape(-1))


def source(identifier, values, stride, params, kind="float"):
    """A COLLADA <source> with a float or name array and its accessor."""
    count = len(values)
    array = "Name_array" if kind == "name" else "float_array"
    text = " ".join(values if kind == "name" else (number(v) for v in values))
    param_type = "name" if kind == "name" else ("float4x4" if stride == 16 else "float")
    param_text = "".join(f'<param name="{p}" type="{param_type}"/>' for p in params)
    return (f'<source id="{identifier}"><{array} id="{identifier}-array" count="{count}">{text}</{array}>'
            f'<technique_common><accessor source="#{identifier}-array" count="{count // stride}" stride="{stride}">'
            f"{param_text}</accessor></technique_common></source>\n")


def joint_nodes(joints, index, depth):
    joint = joints[index]
    pad = "  " * depth
    children = "".join(joint_nodes(joints, child, depth + 1)
                       for child, other in enumerate(joints) if other.parent == index)
    return (f'{pad}<node id="{joint.name}" name="{joint.name}" sid="{joint.name}" type="JOINT">'
            f'<matrix sid="transform">{matrix_text(joint.rest)}</matrix>\n{children}{pad}</node>\n')


def write_dae(folder, file_name, material, part, sheet, texture_name, joints, times, poses):
    """poses maps a joint index to its list of local matrices, one per time in seconds."""
    check_finished(part)
    directory = os.path.join(MODELS, folder)
    os.makedirs(directory, exist_ok=True)
    texture_path = f"{MODELS}/{folder}/{texture_name}"
    sheet.save(texture_path)
    name = os.path.splitext(file_name)[0]

    corners = part.faces.reshape(-1)
    skinned_rows = [tuple(part.positions[v]) + tuple(x for pair in part.skin[v] for x in pair) for v in corners]
    keyed, position_index = indexed(skinned_rows)
    positions = [row[:3] for row in keyed]
    uvs, uv_index = indexed(part.uvs.reshape(-1, 2))
    normals, normal_index = indexed(part.normals.reshape(-1, 3))
    influences = [[(int(float(row[k])), float(row[k + 1])) for k in range(3, len(row), 2)] for row in keyed]

    world = world_matrices(joints, lambda i: joints[i].rest)
    inverse_binds = [v for matrix in world for v in np.linalg.inv(matrix).reshape(-1)]
    weights, vcount, pairs = [], [], []
    for influence in influences:
        vcount.append(str(len(influence)))
        for bone, weight in influence:
            pairs += [str(bone), str(len(weights))]
            weights.append(weight)

    triangles = " ".join(f"{position_index[k] - 1} {normal_index[k] - 1} {uv_index[k] - 1}"
                         for k in range(len(corners)))
    geometry = (f'<geometry id="{name}-mesh" name="{name}"><mesh>\n'
                + source(f"{name}-positions", [float(c) for p in positions for c in p], 3, "XYZ")
                + source(f"{name}-normals", [float(c) for n in normals for c in n], 3, "XYZ")
                + source(f"{name}-uvs", [float(c) for t in uvs for c in t], 2, "ST")
                + f'<vertices id="{name}-vertices"><input semantic="POSITION" source="#{name}-positions"/></vertices>\n'
                f'<triangles material="{material}-material" count="{len(part.faces)}">'
                f'<input semantic="VERTEX" source="#{name}-vertices" offset="0"/>'
                f'<input semantic="NORMAL" source="#{name}-normals" offset="1"/>'
                f'<input semantic="TEXCOORD" source="#{name}-uvs" offset="2" set="0"/>\n'
                f"<p>{triangles}</p></triangles>\n</mesh></geometry>\n")
    controller = (f'<controller id="{name}-skin" name="{name}-skin"><skin source="#{name}-mesh">'
                  f"<bind_shape_matrix>{matrix_text(np.eye(4))}</bind_shape_matrix>\n"
                  + source(f"{name}-joints", [j.name for j in joints], 1, ["JOINT"], kind="name")
                  + source(f"{name}-bind-poses", inverse_binds, 16, ["TRANSFORM"])
                  + source(f"{name}-weights", weights, 1, ["WEIGHT"])
                  + f'<joints><input semantic="JOINT" source="#{name}-joints"/>'
                  f'<input semantic="INV_BIND_MATRIX" source="#{name}-bind-poses"/></joints>\n'
                  f'<vertex_weights count="{len(influences)}">'
                  f'<input semantic="JOINT" source="#{name}-joints" offset="0"/>'
                  f'<input semantic="WEIGHT" source="#{name}-weights" offset="1"/>\n'
                  f"<vcount>{' '.join(vcount)}</vcount>\n<v>{' '.join(pairs)}</v></vertex_weights>"
                  f"</skin></controller>\n")
    channels = []
    for index, matrices in sorted(poses.items()):
        joint = joints[index].name
        prefix = f"walk-{joint}"
        channels.append(source(f"{prefix}-input", list(times), 1, ["TIME"])
                        + source(f"{prefix}-output", [v for m in matrices for v in np.asarray(m).reshape(-1)], 16,
                                 ["TRANSFORM"])
                        + source(f"{prefix}-interpolation", ["LINEAR"] * len(times), 1, ["INTERPOLATION"], kind="name")
                        + f'<sampler id="{prefix}-sampler"><input semantic="INPUT" source="#{prefix}-input"/>'
                        f'<input semantic="OUTPUT" source="#{prefix}-output"/>'
                        f'<input semantic="INTERPOLATION" source="#{prefix}-interpolation"/></sampler>\n'
                        f'<channel source="#{prefix}-sampler" target="{joint}/transform"/>\n')
    root = next(i for i, j in enumerate(joints) if j.parent is None)
    document = (
        '<?xml version="1.0" encoding="utf-8"?>\n'
        '<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">\n'
        "<asset><contributor><authoring_tool>Quillmoor tools/content/make_models.py</authoring_tool></contributor>"
        "<created>2024-01-01T00:00:00</created><modified>2024-01-01T00:00:00</modified>"
        '<unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>\n'
        f'<library_images><image id="{material}-image" name="{material}-image">'
        f"<init_from>{texture_path}</init_from></image></library_images>\n"
        f'<library_effects><effect id="{material}-effect"><profile_COMMON>'
        f'<newparam sid="{material}-surface"><surface type="2D"><init_from>{material}-image</init_from>'
        "</surface></newparam>"
        f'<newparam sid="{material}-sampler"><sampler2D><source>{material}-surface</source></sampler2D></newparam>'
        f'<technique sid="common"><lambert><diffuse><texture texture="{material}-sampler" texcoord="UVMap"/>'
        f"</diffuse></lambert></technique></profile_COMMON></effect></library_effects>\n"
        f'<library_materials><material id="{material}-material" name="{material}">'
        f'<instance_effect url="#{material}-effect"/></material></library_materials>\n'
        f"<library_geometries>{geometry}</library_geometries>\n"
        f"<library_controllers>{controller}</library_controllers>\n"
        f'<library_animations><animation id="walk" name="walk">\n{"".join(channels)}</animation></library_animations>\n'
        '<library_visual_scenes><visual_scene id="Scene" name="Scene">\n'
        f'<node id="Armature" name="Armature" type="NODE"><matrix sid="transform">{matrix_text(np.eye(4))}</matrix>\n'
        f"{joint_nodes(joints, root, 1)}</node>\n"
        f'<node id="{name}" name="{name}" type="NODE"><matrix sid="transform">{matrix_text(np.eye(4))}</matrix>'
        f'<instance_controller url="#{name}-skin"><skeleton>#{joints[root].name}</skeleton>'
        f'<bind_material><technique_common>'
        f'<instance_material symbol="{material}-material" target="#{material}-material">'
        f'<bind_vertex_input semantic="UVMap" input_semantic="TEXCOORD" input_set="0"/></instance_material>'
        f"</technique_common></bind_material></instance_controller></node>\n"
        '</visual_scene></library_visual_scenes>\n'
        '<scene><instance_visual_scene url="#Scene"/></scene>\n</COLLADA>\n')
    with open(os.path.join(directory, file_name), "w") as dae:
        dae.write(document)
    return len(part.faces)
